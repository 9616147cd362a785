"""LibreOffice's best case for the benchmark: one office kept running, one client for all files.

Usage: libreoffice_rotate.py PROFILE_DIR FILE...
Gives every file the portrait 4:3 page (7.5 in by 10 in) and saves it in place; prints the
median seconds per file as "median_seconds=...".
"""
import os
import statistics
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    profile, files = sys.argv[1], sys.argv[2:]
    pipe = "veltrano_bench_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible",
         "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(120):
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                time.sleep(0.5)
        if context is None:
            print("LibreOffice did not answer")
            return 1
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        times = []
        for path in files:
            start = time.perf_counter()
            document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                                    (prop("Hidden", True),))
            page = document.getDrawPages().getByIndex(0)
            page.Width = 19050
            page.Height = 25400
            document.store()
            document.close(True)
            times.append(time.perf_counter() - start)
        print("median_seconds=%.6f" % statistics.median(times))
        try:
            desktop.terminate()
        except Exception:
            pass
        return 0
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main())
