"""On demand (not a test): pictures of the capture in each language for
docs/images/, the start window and a selection with its readout and
toolbar, over the known pattern. The skin language comes from the settings
file; the texts follow the system language, and as Wine here runs without
Chinese locales (LC_ALL=zh_CN.UTF-8 draws no text), each language's file
stands in for the system language's.

    DISPLAY=:N python3 capture/tests/e2e/make_screenshots.py \\
        --build build/win64 --driver build/win64/capture/tests/capture_driver.exe
"""

import os
import shutil
import time

import capture_session as cs

LANGUAGES = ("chs", "cht", "en")
OUT = os.path.join(cs.ROOT, "docs", "images")


def main():
    cs.parse_args()
    install = cs.Install()
    pattern = cs.Pattern(install)
    os.makedirs(OUT, exist_ok=True)
    try:
        i18n = os.path.join(install.dir, "i18n")
        shutil.copy(os.path.join(i18n, "ScreenShot_en.xml"), os.path.join(i18n, "english.xml"))
        for lang in LANGUAGES:
            with open(os.path.join(install.dir, "data", "UserSettings.ini"), "w") as f:
                f.write("[Dowlance]\nlanguage=%s\n" % lang)
            source = "english.xml" if lang == "en" else "ScreenShot_%s.xml" % lang
            shutil.copy(os.path.join(i18n, source), os.path.join(i18n, "ScreenShot_en.xml"))
            driver = cs.Driver(install)
            x, y, w, h = cs.start_window()
            time.sleep(0.5)
            cs.screen_shot(install, os.path.join(OUT, "capture_%s_start.png" % lang),
                           (x - 20, y - 20, x + w + 20, y + h + 20))
            cs.press_start()
            cs.selection_window()
            selection = (560, 300, 980, 560)
            cs.drag(*selection)
            cs.toolbar_for(selection)
            time.sleep(0.5)
            cs.screen_shot(install, os.path.join(OUT, "capture_%s_selection.png" % lang), (500, 240, 1060, 640))
            cs.click(700, 400, button=3)
            driver.read()
            driver.stop()
    finally:
        pattern.stop()
        install.cleanup()


if __name__ == "__main__":
    main()
