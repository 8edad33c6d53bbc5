// The data module's slot in the start-up order.
#include "kinfolio/shell/Forms.h"
#include "kinfolio/shell/Kinfolio_DM.h"

namespace kf {

void CreateDataModule() { DM = new TDM(); }

void DestroyDataModule() {
  delete DM;
  DM = nullptr;
}

}  // namespace kf
