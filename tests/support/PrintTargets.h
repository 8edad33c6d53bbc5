// The system's print target playing either computer, whatever printers this one has: without any
// printer (the save dialog names a PDF file) or with printers (the print dialog is shown).
#pragma once
#include "platform/print/Print.h"

namespace kf::test {

class WithoutPrinters : public print::SystemPrinterTarget {
 protected:
  bool PrintersInstalled() const override { return false; }
};

class WithPrinters : public print::SystemPrinterTarget {
 protected:
  bool PrintersInstalled() const override { return true; }
};

}  // namespace kf::test
