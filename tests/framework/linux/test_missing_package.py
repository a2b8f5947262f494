"""The PipeWire tone test without its package: a skip where only the package is missing, so that
the build's own commands succeed, and a failure where the test command has fetched it, so that
the test command cannot lose the test quietly.

Usage: test_missing_package.py TONE_PLAYER
"""

import os
import subprocess
import sys
import tempfile
import unittest

TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "test_sound_servers.py")
SKIPPED = 77  # as test_sound_servers.py exits, and CTest's SKIP_RETURN_CODE counts it

player_path = None


class MissingPackage(unittest.TestCase):
    def run_without_the_package(self, **settings):
        with tempfile.TemporaryDirectory() as empty:
            env = dict(os.environ)
            env.pop("STOPWATCH_TEST_PACKAGES_FETCHED", None)  # the test command's, if any
            env.update(STOPWATCH_PACKAGES=empty,
                       STOPWATCH_PIPEWIRE_ALSA=os.path.join(empty, "plugin"), **settings)
            return subprocess.run([sys.executable, TEST, player_path, "pipewire-alsa"], env=env,
                                  capture_output=True, text=True, timeout=120)

    def test_skipped_with_its_sentence_where_the_package_was_not_fetched(self):
        run = self.run_without_the_package()
        self.assertEqual(run.returncode, SKIPPED, run)
        self.assertRegex(run.stdout, r"^Skipped: No package pipewire-alsa_\S+\*\.deb in .*"
                                     r"fetch_test_packages")

    def test_failed_where_the_test_command_fetched_it(self):
        run = self.run_without_the_package(STOPWATCH_TEST_PACKAGES_FETCHED="1")
        self.assertEqual(run.returncode, 1, run)
        self.assertIn("No package pipewire-alsa_", run.stderr)
        self.assertNotIn("Skipped", run.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    player_path = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
