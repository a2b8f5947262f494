// Checks a loaded form's controls against a table: for the tests of forms read from definitions.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "Framework.h"

struct ExpectedControl {
  std::string Name;
  int Left, Top, Width, Height;
  std::string Caption;
  int TabOrder;
};

// The form holds exactly these controls, in file order, each owned by the form, inside it, with
// the name, bounds, caption and tab order given and drawing in the form's font.
inline void ExpectControls(const TForm& Form, std::span<const ExpectedControl> Expected) {
  ASSERT_EQ(Form.Controls().size(), Expected.size());
  for (size_t i = 0; i < Expected.size(); ++i) {
    const ExpectedControl& e = Expected[i];
    SCOPED_TRACE(e.Name);
    const TControl* control = Form.Controls()[i];
    EXPECT_EQ(control->Name, e.Name);
    EXPECT_EQ(control->Owner(), &Form);
    EXPECT_EQ(control->Parent(), &Form);
    EXPECT_EQ(control->Left(), e.Left);
    EXPECT_EQ(control->Top(), e.Top);
    EXPECT_EQ(control->Width(), e.Width);
    EXPECT_EQ(control->Height(), e.Height);
    EXPECT_EQ(control->Caption(), e.Caption);
    EXPECT_EQ(control->TabOrder(), e.TabOrder);
    EXPECT_TRUE(control->ParentFont());
  }
}
