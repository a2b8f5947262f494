// Checks a loaded form and its controls against tables: for the tests of forms read from
// definitions.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "Framework.h"

// A form's own settings, as its definition gives them.
struct ExpectedForm {
  std::string Name, Caption;
  int Left, Top, ClientWidth, ClientHeight;
  TPosition Position;
  TBorderIcons BorderIcons;
  TColor Color;
  TFont Font;
};

inline void ExpectForm(const TForm& Form, const ExpectedForm& e) {
  SCOPED_TRACE(e.Name);
  EXPECT_EQ(Form.Name, e.Name);
  EXPECT_EQ(Form.Caption(), e.Caption);
  EXPECT_EQ(Form.Left(), e.Left);
  EXPECT_EQ(Form.Top(), e.Top);
  EXPECT_EQ(Form.ClientWidth(), e.ClientWidth);
  EXPECT_EQ(Form.ClientHeight(), e.ClientHeight);
  EXPECT_EQ(Form.Position, e.Position);
  EXPECT_EQ(Form.BorderIcons, e.BorderIcons);
  EXPECT_EQ(Form.Color(), e.Color);
  EXPECT_EQ(Form.Font().Name, e.Font.Name);
  EXPECT_EQ(Form.Font().Charset, e.Font.Charset);
  EXPECT_EQ(Form.Font().Height, e.Font.Height);
  EXPECT_EQ(Form.Font().Color, e.Font.Color);
  EXPECT_EQ(Form.Font().Style, e.Font.Style);
}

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
