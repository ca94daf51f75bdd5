// The modal text-input dialog "文字を入力してください" that the scenes open for names and
// passwords. The caller sets the maximum length first and reads the result afterwards.
#pragma once

#include <string>

class CKeyThread;
class QWidget;

// Longest text the dialog hands back, in bytes.
inline constexpr size_t kTextInputMaxBytes = 31;

// The confirmed text (CP932); empty after cancel.
std::string& GetTextInputResult();
// The caller's maximum length in two-byte characters; the edit takes twice as many bytes.
int& GetTextInputMaxLength();

// What OK keeps of the edit's text: at most 31 bytes, never cutting a two-byte character.
std::string ClampTextInput(const std::string& cp932);

// Runs the dialog modally. OK stores the clamped text as the result, cancel (or the pad
// button bound to "ダッシュ/キャンセル" when `keys` is given) leaves it empty. Returns true
// for OK.
bool RunTextInputDialog(QWidget* owner, CKeyThread* keys);
