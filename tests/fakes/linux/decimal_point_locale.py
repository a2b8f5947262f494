"""The C library's locales made for a test on Linux: compiled from the system's sources into a
folder that LOCPATH points the C library at, and the C locale with a decimal point of the test's.

The C++ tests set their process's decimal point through this too, run as a script:
decimal_point_locale.py FOLDER NAME POINT adds to FOLDER the locale NAME, the C locale but for
its decimal point (compiling the C locale there first where it is not yet).
"""

import os
import shutil
import struct
import subprocess
import sys


def compile_locales(folder, *names):
    """Compiles the UTF-8 locales of the names (as "de_DE") into folder, as NAME.utf8."""
    os.makedirs(folder, exist_ok=True)
    for name in names:
        target = os.path.join(folder, name + ".utf8")
        # localedef warns with exit status 1 and still writes the locale.
        done = subprocess.run(["localedef", "-i", name, "-f", "UTF-8", target],
                              capture_output=True, text=True, timeout=120)
        if done.returncode > 1 or not os.path.exists(os.path.join(target, "LC_NUMERIC")):
            raise RuntimeError(f"localedef could not compile {name}: {done.stderr.strip()}")
    return folder


def add_decimal_point_locale(folder, directory, point):
    """Adds to folder the locale in directory (as "long.utf8"): the folder's C.utf8 but for the
    decimal point, any string here. localedef takes one character, but the C library reads
    whatever the compiled file holds: its LC_NUMERIC is written anew, a header of item offsets,
    then the items, the decimal point first."""
    if not os.path.isdir(os.path.join(folder, "C.utf8")):
        compile_locales(folder, "C")
    locale = os.path.join(folder, directory)
    shutil.copytree(os.path.join(folder, "C.utf8"), locale)
    path = os.path.join(locale, "LC_NUMERIC")
    with open(path, "rb") as compiled:
        data = compiled.read()
    magic, count = struct.unpack_from("<II", data)
    offsets = [*struct.unpack_from(f"<{count}I", data, 8), len(data)]
    if count == 0 or sorted(offsets) != offsets or offsets[0] < 8 + 4 * count:
        raise RuntimeError(f"localedef wrote no LC_NUMERIC this can read: {path}")
    items = [data[offsets[i]:offsets[i + 1]] for i in range(count)]
    items[0] = os.fsencode(point) + b"\0"
    body, starts = b"", []
    for item in items:
        body += b"\0" * (-len(body) % 4)  # the wide characters among them are aligned
        starts.append(8 + 4 * count + len(body))
        body += item
    with open(path, "wb") as compiled:
        compiled.write(struct.pack(f"<II{count}I", magic, count, *starts) + body)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        add_decimal_point_locale(*sys.argv[1:])
    except (OSError, RuntimeError, struct.error) as failure:
        sys.exit(f"{sys.argv[0]}: {failure}")
