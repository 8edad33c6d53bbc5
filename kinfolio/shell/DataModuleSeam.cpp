// The data module's slot in the start-up order; the data module itself is created here once it exists.
#include "kinfolio/shell/Forms.h"

namespace kf {

void CreateDataModule() {}

}  // namespace kf
