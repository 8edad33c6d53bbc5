// What the other subsystems may ask of the printed sheets and the list reports; the publish subsystem
// implements it and CreateAllForms installs it.
#pragma once

namespace kf {

class Printouts {
 public:
  virtual ~Printouts() = default;
  // The sheet of the pedigree page's person, straight to the printer.
  virtual void PrintPersonSheet() = 0;
  // Every source, every repository, straight to the printer.
  virtual void PrintSourcesList() = 0;
  virtual void PrintRepositoriesList() = 0;
  // The preview of the persons report over the person search's result, and of the events report
  // over the event search's result; both print from the preview.
  virtual void PreviewPersonsList() = 0;
  virtual void PreviewEventsList() = 0;
};

// The installed printouts; null while there are none.
Printouts* Reports();
void SetReports(Printouts* printouts);

}  // namespace kf
