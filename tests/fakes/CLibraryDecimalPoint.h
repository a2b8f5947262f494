// The decimal point of the C library's locale, the one its printf family writes, set for a test
// and put back after; each system's folder holds how.
#pragma once

#include <memory>
#include <string>

class CLibraryDecimalPoint {
 public:
  // Throws std::runtime_error where the point cannot be set.
  explicit CLibraryDecimalPoint(const std::string& Point);
  ~CLibraryDecimalPoint();
  CLibraryDecimalPoint(const CLibraryDecimalPoint&) = delete;
  CLibraryDecimalPoint& operator=(const CLibraryDecimalPoint&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};
