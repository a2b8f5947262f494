// The C library's decimal point set for a test on Windows. No Windows locale has a long decimal
// point, and the run-time's setlocale takes no user override of it under Wine; its printf reads
// the point at each call from the record that localeconv hands out, so for the test's span that
// record points at the test's own text.
#include "CLibraryDecimalPoint.h"

#include <clocale>
#include <string>

struct CLibraryDecimalPoint::Saved {
  std::string point;
  char* run_time_point = nullptr;
};

CLibraryDecimalPoint::CLibraryDecimalPoint(const std::string& Point) : saved_(new Saved) {
  saved_->point = Point;
  std::lconv* numeric = std::localeconv();
  saved_->run_time_point = numeric->decimal_point;
  numeric->decimal_point = saved_->point.data();
}

CLibraryDecimalPoint::~CLibraryDecimalPoint() {
  std::localeconv()->decimal_point = saved_->run_time_point;
}
