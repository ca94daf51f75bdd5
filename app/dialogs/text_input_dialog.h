// The Qt form of the modal text-input dialog "文字を入力してください".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/text_input.h"

class CKeyThread;
class QWidget;

namespace platform {
class CGameWindow;
}

// Runs the dialog modally. OK hands back the clamped text; cancel, or the pad button bound
// to "ダッシュ/キャンセル" when `keys` is given, hands back nothing. True for OK.
bool RunTextInputDialog(QWidget* owner, CKeyThread* keys, int maxLength, std::string& out);

// The service form for the game window, which owns the dialog; the key input is asked
// for at every request.
std::shared_ptr<ITextInput> MakeQtTextInput(platform::CGameWindow* window, std::function<CKeyThread*()> keys);
