#pragma once

namespace kf {

// Makes Qt's own texts (file dialogs, standard buttons, context menus) follow the program's language:
// French loads Qt's French catalogue, English removes it. Returns false when French was asked and the
// catalogue could not be loaded (Qt's texts then stay English).
bool UseQtTranslations(bool french);

}  // namespace kf
