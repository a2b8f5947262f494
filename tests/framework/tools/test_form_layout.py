"""Tests of form-layout: a definition's layout as a header and as JSON, and each definition it
cannot lay out refused with one line naming the file, the line and the problem.

Usage: test_form_layout.py FORM-LAYOUT
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

tool_path = None

DEFINITION = """\
object Dialog: TDialog
  Left = 10
  ClientHeight = 90
  ClientWidth = 200
  Font.Height = -12
  object OkButton: TButton
    Left = 8
    Top = 16
    Width = 75
    Height = 25
  end
  object StatusPanel: TPanel
    left = -4
    TOP = 0
    Width = 120
    Height = 30
    Caption = 'Ready'
  end
end
"""

HEADER = """\
// The form's layout in design pixels, as Dialog.dfm gives it: made by form-layout.
#pragma once

namespace form_layout {

// A control's place in the form's client area.
struct Box {
  int Left, Top, Width, Height;
};

constexpr int ClientWidth = 200;
constexpr int ClientHeight = 90;
constexpr Box OkButton{8, 16, 75, 25};
constexpr Box StatusPanel{-4, 0, 120, 30};

}  // namespace form_layout
"""


class FormLayout(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def lay_out(self, definition):
        path = os.path.join(self.folder, "Dialog.dfm")
        with open(path, "w", encoding="utf-8") as out:
            out.write(definition)
        self.header, self.json = (os.path.join(self.folder, name)
                                  for name in ("FormLayout.h", "FormLayout.json"))
        return subprocess.run([tool_path, path, self.header, self.json], capture_output=True,
                              text=True, timeout=60)

    def test_writes_the_client_size_and_each_controls_place_in_both_forms(self):
        result = self.lay_out(DEFINITION)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        with open(self.header, encoding="utf-8") as header:
            self.assertEqual(header.read(), HEADER)
        with open(self.json, encoding="utf-8") as layout:
            self.assertEqual(json.load(layout), {
                "ClientWidth": 200, "ClientHeight": 90,
                "Controls": {"OkButton": [8, 16, 75, 25], "StatusPanel": [-4, 0, 120, 30]}})

    def test_refuses_what_it_cannot_lay_out_naming_the_line(self):
        cases = [
            ("the form's width missing", DEFINITION.replace("  ClientWidth = 200\n", ""),
             "Dialog.dfm, line 1: Dialog has no ClientWidth"),
            ("a control's height missing", DEFINITION.replace("    Height = 30\n", ""),
             "Dialog.dfm, line 12: StatusPanel has no Height"),
            ("a place that is no integer", DEFINITION.replace("Top = 16", "Top = 'x'"),
             "Dialog.dfm, line 8: Top of OkButton is not an integer"),
            ("a definition the reader refuses", DEFINITION.replace("Width = 75", "Width = 7.5"),
             "Dialog.dfm, line 9: floating-point values are not supported"),
        ]
        for why, definition, message in cases:
            with self.subTest(why):
                result = self.lay_out(definition)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, f"form-layout: {message}\n")
                self.assertFalse(os.path.exists(self.header), "a header was written")

    def test_says_so_where_the_definition_cannot_be_read(self):
        missing = os.path.join(self.folder, "Missing.dfm")
        result = subprocess.run([tool_path, missing, "a.h", "a.json"], capture_output=True,
                                text=True, timeout=60, cwd=self.folder)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, f"form-layout: {missing} cannot be read\n")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.splitlines()[-1])
    tool_path = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
