"""End-to-end: what the accessibility bus shows of the program, with and without GTK loaded."""

import harness

# Qt's GTK platform theme loads GTK, whose own accessibility bridge would register a second,
# empty application under the program's process.
GTK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3"}


class Accessibility(harness.SessionTest):
    def applications(self, program):
        """The applications on the bus under the program's process, with their children's count."""
        return [(app.name, app.childCount) for app in harness.atspi().Registry.getDesktop(0)
                if app is not None and app.get_process_id() == program.process.pid]

    def test_one_application_with_a_frame_holding_buttons_and_status_bar(self):
        pyatspi = harness.atspi()
        for name, env in (("Qt's own theme", None), ("GTK's theme", GTK_THEME)):
            with self.subTest(name):
                program = self.launch(env=env).ready()
                self.assertEqual(self.applications(program), [(harness.program_name(), 1)])
                frame = program.accessible()[0]
                self.assertEqual((frame.getRole(), frame.name),
                                 (pyatspi.ROLE_FRAME, harness.TITLE))
                self.assertEqual(sorted((child.getRole(), child.name) for child in frame
                                        if child.getRole() != pyatspi.ROLE_NOTIFICATION),
                                 sorted([(pyatspi.ROLE_PUSH_BUTTON, "スタート"),
                                         (pyatspi.ROLE_PUSH_BUTTON, "ストップ"),
                                         (pyatspi.ROLE_STATUS_BAR, "Panel1")]))
                program.process.terminate()
                program.wait_exit()


if __name__ == "__main__":
    harness.main()
