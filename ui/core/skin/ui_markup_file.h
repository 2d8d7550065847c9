#pragma once

#include "ui/core/resources/zip_resource.h"
#include "ui/core/types/ui_win_types.h"

#include <vector>

namespace SkinUI
{

// Where CMarkup::LoadFromFile takes a skin file's bytes from. A reader fills
// bytes and answers null, or answers one of the parser's failure messages
// ("Error opening file", "File is empty", "File too large", "Could not read
// file", and for archives "Error opening zip file", "Could not find ziped
// file", "Could not unzip file").
using MarkupFileReader = const wchar_t* (*)(const wchar_t* name, std::vector<BYTE>& bytes);

// Skin files larger than this are refused.
constexpr DWORD kMaxMarkupFileBytes = 0x400000;

// The resources install a reader that looks below the resource path or in
// the resource zip; null restores ReadMarkupFile. Process-wide, like the
// resource settings (one UI thread).
void SetMarkupFileReader(MarkupFileReader reader);
MarkupFileReader GetMarkupFileReader();

// Reads a plain file by its path, at most kMaxMarkupFileBytes.
const wchar_t* ReadMarkupFile(const wchar_t* path, std::vector<BYTE>& bytes);
// Reads an entry of an open archive (found without regard to ASCII case;
// null zip: "Error opening zip file").
const wchar_t* ReadMarkupZipEntry(HZIP zip, const wchar_t* name, std::vector<BYTE>& bytes);
// The same from the archive file at zipPath, opened and closed here.
const wchar_t* ReadMarkupZipFile(const wchar_t* zipPath, const wchar_t* name, std::vector<BYTE>& bytes);

} // namespace SkinUI
