// The user's decimal separator set for a test, and the one before put back, also on failure.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

class UserDecimalSeparator {
 public:
  explicit UserDecimalSeparator(const wchar_t* Separator) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 8);
    EXPECT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator));
  }
  ~UserDecimalSeparator() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
  UserDecimalSeparator(const UserDecimalSeparator&) = delete;
  UserDecimalSeparator& operator=(const UserDecimalSeparator&) = delete;

 private:
  wchar_t saved_[8] = {};
};
