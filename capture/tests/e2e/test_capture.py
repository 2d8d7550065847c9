"""The capture library end to end under Wine, driven with the mouse and keys:
the start window, a selection dragged over a known pattern and adjusted by a
handle, the toolbar and a double click to confirm; every way to cancel; a
second call during a capture; two captures in a row. With --window-manager
the same on a display of its own under openbox.
"""

import unittest

import capture_session as cs


def setUpModule():
    global SCENE, INSTALL
    SCENE = cs.Scene()
    INSTALL = SCENE.install


def tearDownModule():
    SCENE.close()


class Capture(unittest.TestCase):
    def setUp(self):
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.stop()

    def run_driver(self, **kw):
        self.driver = cs.Driver(INSTALL, **kw)
        return self.driver

    # Every capture ends with its windows and its screen pictures gone.
    def assert_cancelled(self, report):
        self.assertEqual((report["result"], report["windows"], report["pictures"], report["bitmap"]),
                         ("0", "0", "0", None))

    def assert_region(self, report, left, top, right, bottom):
        self.assertEqual((report["result"], report["windows"], report["pictures"]), ("0", "0", "0"))
        self.assertIsNotNone(report["bitmap"], "no bitmap on the clipboard")
        w, h, _ = report["bitmap"]
        self.assertEqual((w, h), (right - left, bottom - top))
        self.assertEqual(cs.pattern_mismatches(report["bitmap"], left, top), 0)

    def test_click_start_drag_adjust_by_a_handle_and_confirm_with_the_toolbar(self):
        driver = self.run_driver()
        cs.press_start()
        cs.selection_window()
        cs.drag(400, 300, 700, 500)
        cs.toolbar_for((400, 300, 700, 500))
        cs.drag(700, 500, 760, 545)  # the bottom-right handle
        cs.toolbar_ok((400, 300, 760, 545))
        self.assert_region(driver.read(), 400, 300, 760, 545)

    def test_enter_starts_and_a_double_click_confirms(self):
        driver = self.run_driver()
        cs.start_window()
        cs.key("Return", cs.START_TITLE)
        cs.selection_window()
        cs.drag(1100, 650, 1330, 790)
        cs.toolbar_for((1100, 650, 1330, 790))
        cs.drag(1100, 720, 1050, 700)  # the left edge: only the left side moves
        cs.toolbar_for((1050, 650, 1330, 790))
        cs.double_click(1200, 720)
        self.assert_region(driver.read(), 1050, 650, 1330, 790)

    # Enter and Escape over the selection window do nothing, before a
    # selection (the hidden toolbar must not take them) and during a drag;
    # the toolbar, once shown beside the selection, has the keyboard.
    def test_enter_and_escape_do_nothing_until_the_toolbar_shows_and_then_reach_it(self):
        cases = (  # how the capture starts, the key pressed at the toolbar, the selection
            ("Enter", "Return", (400, 300, 700, 500)),
            ("click", "Return", (1100, 650, 1330, 790)),
            ("click", "Escape", (500, 400, 800, 600)),
        )
        for start, toolbar_key, selection in cases:
            with self.subTest(start=start, toolbar_key=toolbar_key):
                driver = self.run_driver()
                try:
                    if start == "Enter":
                        cs.start_window()
                        cs.key("Return", cs.START_TITLE)
                    else:
                        cs.press_start()
                    cs.selection_window()
                    cs.toolbar_made()
                    try:
                        # The keyboard on the selection window, then keys
                        # wherever it is, as a user presses them.
                        cs.key("Return", cs.MAIN_TITLE)
                        cs.key("Escape")
                        cs.drag(*selection, midway=lambda: [cs.key(k) for k in ("Return", "Escape")])
                        # The drag came after the keys: a toolbar beside its
                        # selection shows that they left the capture open.
                        cs.toolbar_for(selection)
                    except AssertionError:
                        self.assertFalse(driver.reported(), "Enter or Escape over the selection ended the capture")
                        raise
                    cs.key(toolbar_key)
                    if toolbar_key == "Return":
                        self.assert_region(driver.read(), *selection)
                    else:
                        self.assert_cancelled(driver.read())
                finally:
                    driver.stop()
                    self.driver = None

    def test_every_cancel_ends_with_0_and_no_bitmap(self):
        driver = self.run_driver(rounds=6)
        # Escape and Cancel at the start window.
        cs.start_window()
        cs.key("Escape", cs.START_TITLE)
        self.assert_cancelled(driver.read())
        driver.ask()
        cs.press_start_cancel()
        self.assert_cancelled(driver.read())
        # A right click over the selection window, with and without a selection.
        driver.ask()
        cs.press_start()
        cs.selection_window()
        cs.click(900, 500, button=3)
        self.assert_cancelled(driver.read())
        driver.ask()
        cs.press_start()
        cs.selection_window()
        cs.drag(500, 400, 800, 600)
        cs.toolbar_cancel((500, 400, 800, 600))
        self.assert_cancelled(driver.read())
        # Alt+F4 on the selection window and on the start window: the whole capture ends.
        driver.ask()
        cs.press_start()
        cs.selection_window()
        cs.key("alt+F4", cs.MAIN_TITLE)
        self.assert_cancelled(driver.read())
        driver.ask()
        cs.start_window()
        cs.key("alt+F4", cs.START_TITLE)
        self.assert_cancelled(driver.read())

    # Start pressed before the pictures made ahead were ready: the capture
    # makes its own two, and none are made beside them during the selection.
    def test_start_pressed_at_once_holds_two_pictures_during_the_selection_and_none_after(self):
        driver = self.run_driver(helper="at-once")
        report = driver.read()
        self.assertEqual(report.get("during"), "2")
        self.assert_cancelled(report)

    # Made small again while it shows (as Wine makes a managed window on a
    # window manager's late report of the size it was made with), the
    # selection window covers the screen again, and a selection far from
    # that corner works.
    def test_the_selection_window_made_small_while_it_shows_covers_the_screen_again(self):
        driver = self.run_driver(helper="shrink")
        cs.press_start()
        self.assertEqual(driver.helper_report("covered")["covered"], "1")
        selection = (1100, 650, 1330, 790)
        cs.selection_window()
        cs.drag(*selection)
        cs.toolbar_ok(selection)
        self.assert_region(driver.read(), *selection)

    def test_the_picture_shows_the_window_that_had_the_focus_as_it_stands_not_redrawing(self):
        box = (300, 220, 700, 420)
        textbox = cs.TextBox(INSTALL, box)
        try:
            driver = self.run_driver(asked_from=cs.TextBox.TITLE)
            cs.press_start()
            cs.selection_window()
            cs.drag(*box)
            cs.toolbar_ok(box)
            self.assert_region(driver.read(), *box)
        finally:
            textbox.stop()

    def test_a_second_call_during_a_capture_answers_1_at_once_and_two_captures_in_a_row_work(self):
        driver = self.run_driver(rounds=2, helper="second")
        cs.start_window()
        # The other call answers while this capture is still open: it does not wait for it.
        self.assertEqual(driver.helper_report("second")["second"], "1")
        cs.press_start()
        cs.selection_window()
        cs.drag(300, 700, 420, 800)
        cs.toolbar_ok((300, 700, 420, 800))
        self.assert_region(driver.read(), 300, 700, 420, 800)
        cs.wait_gone(cs.MAIN_TITLE)
        driver.ask()
        cs.press_start()
        cs.selection_window()
        cs.drag(1500, 200, 1610, 260)
        cs.toolbar_for((1500, 200, 1610, 260))
        cs.double_click(1550, 230)
        self.assert_region(driver.read(), 1500, 200, 1610, 260)


if __name__ == "__main__":
    cs.parse_args()
    unittest.main(verbosity=2)
