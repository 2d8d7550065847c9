#!/usr/bin/env python3
"""Checks the export table of a build of the capture library: startScreenShot
at ordinal 1, then exactly the UI framework's class members of the table below
(docs/ui.md, "Exported classes"). It reads the PE file itself, so the 32-bit
library is checked on machines that cannot run it, and spells the g++ names
out with c++filt.

    check_exports.py <ScreenShot_32.dll | ScreenShot_64.dll>
"""

import struct
import subprocess
import sys

# What each class exports. "table" is its virtual table, "dtor" its
# destructor, "default" and "closure" its default constructor (a closure
# passes the default arguments of the constructor), "copy" and "assign" its
# copy constructor and copy assignment; anything else is a member function
# as c++filt spells it, without the class.
LAYOUTS = ["CVerticalLayoutUI", "CHorizontalLayoutUI", "CTileLayoutUI", "CTabLayoutUI", "CChildLayoutUI",
           "CListBodyUI", "CListHeaderUI"]
TABLE = {
    "CControlUI": ["table"],
    "CContainerUI": ["table"],
    **{c: ["dtor", "table"] for c in LAYOUTS},
    **{c: ["table"] for c in ["CLabelUI", "CTextUI", "COptionUI"]},
    **{c: ["dtor", "table"] for c in ["CButtonUI", "CEditUI", "CProgressUI", "CSliderUI", "CDateTimeUI",
                                      "CScrollBarUI", "CListHeaderItemUI"]},
    "CCheckBoxUI": ["default", "dtor", "table"],
    "CRichEditUI": ["table"],
    **{c: ["dtor", "table"] for c in ["CListUI", "CComboUI", "CComboBoxUI", "CListContainerElementUI",
                                      "CListElementUI", "CListLabelElementUI"]},
    "CListTextElementUI": ["table"],
    "CTreeViewUI": ["table"],
    "CTreeNodeUI": ["closure", "table", "GetTreeNodeHoriznotal() const", "GetFolderButton() const",
                    "GetDottedLine() const", "GetCheckBox() const", "GetItemButton() const"],
    **{c: ["table"] for c in ["CActiveXUI", "CWebBrowserUI", "CFlashUI", "CWindowWnd"]},
    "CGlobalInfo": ["copy", "assign", "table"],
    "CNotifyPump": ["default", "copy", "assign", "dtor", "table"],
    "WindowImplBase": ["default", "dtor", "table", "InitWindow()", "I18nXMLProc(SkinUI::CControlUI*)",
                       "SetFatalHandler(unsigned long (*)(wchar_t const*))"],
    "CEventSource": ["default", "copy", "assign"],
    "CDialogBuilder": ["dtor"],
    **{c: ["assign", "closure"] for c in ["CStdPtrArray", "CStdStringPtrMap"]},
    "CMarkup": ["closure"],
    **{c: ["assign"] for c in ["CMarkupNode", "CRenderEngine", "CDelegateBase", "CUIRect", "CPoint", "CSize",
                               "CStdValArray", "CWaitCursor"]},
    # The paint manager's font record and the lists' style record.
    **{c: ["copy", "assign"] for c in ["CFontInfo", "CListInfo"]},
}


def expected_names():
    names = set()
    for cls, kinds in TABLE.items():
        q = "SkinUI::" + cls
        for kind in kinds:
            names.add({
                "table": "vtable for " + q,
                "dtor": "%s::~%s()" % (q, cls),
                "default": "%s::%s()" % (q, cls),
                "closure": "%s::%s()" % (q, cls),
                "copy": "%s::%s(%s const&)" % (q, cls, q),
                "assign": "%s::operator=(%s const&)" % (q, q),
            }.get(kind, "%s::%s" % (q, kind)))
    return names


def exports(path):
    """{name: ordinal} of the PE file's export directory."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("%s: not a PE file" % path)
    sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    export_rva = struct.unpack_from("<I", data, directories)[0]
    table = optional + optional_size
    # Each section: virtual size, virtual address, (raw size,) file offset.
    spans = [struct.unpack_from("<8xII4xI", data, table + 40 * i) for i in range(sections)]

    def at(rva):
        for size, start, raw in spans:
            if start <= rva < start + size:
                return rva - start + raw
        raise SystemExit("%s: address %#x lies in no section" % (path, rva))

    base, _, count, names_rva, ordinals_rva = struct.unpack_from("<16xIII4xII", data, at(export_rva))
    names = struct.unpack_from("<%dI" % count, data, at(names_rva))
    indexes = struct.unpack_from("<%dH" % count, data, at(ordinals_rva))
    result = {}
    for name_rva, index in zip(names, indexes):
        start = at(name_rva)
        result[data[start:data.index(b"\0", start)].decode()] = base + index
    return result


def main():
    path = sys.argv[1]
    table = exports(path)
    problems = []
    if table.get("startScreenShot") != 1:
        problems.append("startScreenShot is not ordinal 1 (%r)" % table.get("startScreenShot"))
    mangled = sorted(n for n in table if n != "startScreenShot")
    spelled = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True, text=True,
                             check=True).stdout.splitlines()
    built = set(spelled)
    want = expected_names()
    problems += ["missing: " + n for n in sorted(want - built)]
    problems += ["not in the table: " + n for n in sorted(built - want)]
    for line in problems:
        print("%s: %s" % (path, line), file=sys.stderr)
    if problems:
        return 1
    print("%s: startScreenShot at ordinal 1 and the %d class members of the table" % (path, len(want)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
