#pragma once

// Resource ids of the capture library, shared by its .rc script and its code
// (free of Windows types, so the selection arithmetic can name its cursors).

#define IDI_SCREENSHOT 101

// Cursors of the selection window.
#define IDC_SELECT_MOVE 130  // four-way arrow
#define IDC_SELECT_NWSE 131  // diagonal, top-left to bottom-right
#define IDC_SELECT_NESW 132  // diagonal, top-right to bottom-left
#define IDC_SELECT_WE 133    // horizontal double arrow
#define IDC_SELECT_NS 134    // vertical double arrow
#define IDC_SELECT_ARROW 135 // the coloured arrow shown outside the selection
