/*
 * Shows a CP932 text as rows of a CListWindow; each SetText replaces the whole list, and dropping
 * this object destroys the window.
 */
#include "app/dialogs/item_list_window.h"

#include "platform/sjis.h"
#include "app/dialogs/list_window.h"

CItemListWindow::CItemListWindow(bool show)
    : view_(std::make_unique<CListWindow>(SJ("ヴェルミラ　持ち物ウィンドウ"), 320, 320, show)) {}

CItemListWindow::~CItemListWindow() = default;

void CItemListWindow::SetText(const std::string& text) { view_->SetLines(SplitListLines(text)); }

bool CItemListWindow::IsOpen() const { return view_->IsOpen(); }
