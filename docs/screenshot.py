"""Takes the README's pictures: the real window in its openbox frame, showing a measured value.

Usage: /usr/bin/python3 docs/screenshot.py PATH-TO-simple-stopwatch OUTPUT.png [dark]
with STOPWATCH_FORM_LAYOUT naming the build's form_layout/FormLayout.json, as for every
end-to-end test, whose harness this uses.
"""

import os
import sys

sys.dont_write_bytecode = True  # before the imports below: no byte code in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e",
                                "qt"))
import harness  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["dark"]):
        sys.exit(__doc__.splitlines()[2])
    harness.enter_private_bus()
    harness.program_path = os.path.abspath(sys.argv[1])
    output = os.path.abspath(sys.argv[2])
    session = harness.Session(window_manager=True)
    try:
        program = session.launch(env=harness.DARK_THEME if sys.argv[3:] else None).ready()
        # A value of a second and more; it is drawn, and read on the bus, from the stop on,
        # while the tone sounds.
        program.start_and_stop(pause=1.2)
        # The pointer would hide part of the picture: park it in the far corner.
        harness.run("xdotool", "mousemove", "0", "0")
        x, y, width, height = program.outer_geometry()
        harness.run("import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                    "+repage", "-strip", output)
    finally:
        session.close()


if __name__ == "__main__":
    main()
