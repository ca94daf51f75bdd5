/*
 * Turns a help page number into a list of button descriptions and shows it in a CListWindow. A
 * page is a fixed table of command numbers and texts; BuildText looks up the current pad and
 * keyboard bindings for each command and joins everything into one CP932 text, which Refresh
 * splits into rows. Refresh can be called every frame because it rebuilds only while a page change
 * is pending and the window is open.
 */
#include "app/dialogs/key_window.h"

#include <utility>
#include <vector>

#include "platform/sjis.h"
#include "app/dialogs/list_window.h"
#include "shell/key_thread.h"

namespace {

// One help page: command numbers with their descriptions; command -1 adds the text as
// it stands.
struct SHelpLine {
  // Index into the key bindings; a negative number means the text carries its own label and its
  // own "\n".
  int command;
  const char* text;  // UTF-8
};

// The reference returned points into static tables, so it stays valid after the call. Row order
// within a page is the order shown.
const std::vector<SHelpLine>& PageLines(int page) {
  static const std::vector<SHelpLine> kEmpty;
  static const std::vector<std::pair<int, std::vector<SHelpLine>>> kPages = {
      {0,
       {{0, "攻撃・話す"},
        {1, "押したままでダッシュ・仲間と位置替え"},
        {-1, "【攻撃とダッシュ同時押し】ターン送り\n"},
        {2, "向き変更"},
        {-1, "【向き変更を押したまま方向キー】向き自由変更\n"},
        {3, "メニューを開く"},
        {4, "トリガー発動"},
        {5, "押したままで斜めにのみ移動"},
        {7, "押したまま移動でオートダッシュ"},
        {6, "全体マップのみ表示"},
        {-1, "【向き変更を押したまま全体マップ】マップ表示on/off\n"},
        {9, "メッセージログを表示"},
        {8, "アイテムメニューを開く"}}},
      {1,
       {{0, "ガイドラインのモード変更"},
        {1, "押したままでガイドライン高速移動"},
        {2, "ガイドラインの基点をプレイヤー位置に"},
        {5, "押している間ガイドラインを斜めに"},
        {6, "全体マップを閉じる"}}},
      {2,
       {{1, "押したままでカーソル高速移動"},
        {6, "全体マップon/off"},
        {-1, "その他のボタン:見渡すを終了\n"}}},
      {3, {{0, "決定"}, {3, "決定"}, {1, "キャンセル"}, {2, "キャンセル"}}},
      {4,
       {{0, "決定"},
        {3, "決定"},
        {1, "キャンセル"},
        {2, "アイテムの整頓"},
        {5, "押したままでプレイヤーの向き変更"},
        {4, "複数選択(不可能なページもあります)"},
        {7, "サポートウィンドウon/off"}}},
      {5,
       {{0, "決定"},
        {3, "決定"},
        {4, "決定"},
        {1, "キャンセル"},
        {2, "選択した項目を入れ替える"},
        {5, "押したままでプレイヤーの向き変更"},
        {7, "削除モードon/off"}}},
      {6,
       {{0, "決定"},
        {3, "決定"},
        {1, "キャンセル"},
        {2, "選択した項目を入れ替える"},
        {5, "押したままでプレイヤーの向き変更"},
        {7, "サポートウィンドウon/off"}}},
      {7,
       {{0, "決定"},
        {3, "決定"},
        {1, "キャンセル"},
        {2, "選択した仲間を並び替える"},
        {7, "サポートウィンドウon/off"}}},
      {8,
       {{0, "決定"},
        {3, "決定"},
        {1, "一文字消す"},
        {2, "一文字消す"},
        {4, "おぎなう"},
        {5, "濁音・半濁音変更"},
        {7, "カーソルを決定へ"},
        {6, "表示切替"}}},
      {9, {{0, "決定"}, {3, "決定"}, {1, "キャンセル"}, {2, "キャンセル"}, {4, "複数選択"}}},
      {10, {{0, "決定"}, {3, "決定"}, {1, "キャンセル"}, {2, "選択したダンジョンを入れ替える"}}},
      {11,
       {{1, "キャンセル"},
        {2, "キャンセル"},
        {10, "１行前へ"},
        {12, "１行後へ"},
        {11, "１０行前へ"},
        {13, "１０行後へ"},
        {4, "最初の行を表示"},
        {5, "最後の行を表示"}}},
      {12, {{0, "決定"}, {3, "決定"}, {1, "キャンセル"}, {2, "並び順を変更"}}},
      {20,
       {{1, "押している間は４倍速で再生"},
        {3, "メニューを開く"},
        {4, "前のフロアを再生"},
        {5, "次のフロアを再生"},
        {6, "フロアを指定して再生"},
        {7, "現在のフロアを頭から再生"}}},
      {30, {{0, "メッセージ送り"}, {7, "メッセージスキップ"}}},
  };
  // Pages without a table of their own, such as 13, get this plain confirm and cancel pair; only
  // -1 gives an empty list.
  static const std::vector<SHelpLine> kOther = {{0, "決定"}, {1, "キャンセル"}};
  if (page == -1) return kEmpty;
  for (const auto& [number, lines] : kPages)
    if (number == page) return lines;
  return kOther;
}

}  // namespace

std::string CKeyWindow::FormatKeyLine(const CKeyThread& keys, int command,
                                      const std::string& description) {
  const int pad = keys.GetBoundCode(command, true);
  const int key = keys.GetBoundCode(command, false);
  std::string line = SJ("【");
  // Pad codes share one name table with the keys, shifted by 256: pad code 3 is looked up as 259,
  // keyboard code 3 as 3. An unbound command must stay -1 and not be shifted, or it would become
  // 255 and name a key.
  line += CKeyThread::GetKeyName(pad < 0 ? -1 : 256 + pad);
  line += "/";
  line += CKeyThread::GetKeyName(key < 0 ? -1 : key);
  line += SJ("】");
  line += description;
  line += "\n";
  return line;
}

std::string CKeyWindow::BuildText(const CKeyThread& keys, int page) {
  std::string text;
  for (const SHelpLine& line : PageLines(page)) {
    const std::string cp932 = sjis::FromUtf8(line.text);
    if (line.command < 0) text += cp932;
    else text += FormatKeyLine(keys, line.command, cp932);
  }
  return text;
}

CKeyWindow::CKeyWindow(const CKeyThread& keys, int page, bool show)
    : view_(std::make_unique<CListWindow>(SJ("ヴェルミラ　キー操作ウィンドウ"), 400, 400, show)),
      page_(page) {
  // page_ already equals `page` here, so the first fill depends on changed_ starting as true.
  Refresh(keys, page);
}

CKeyWindow::~CKeyWindow() = default;

void CKeyWindow::Refresh(const CKeyThread& keys, int page) {
  if (page != page_) {
    page_ = page;
    changed_ = true;
  }
  // A page change while the window is closed shows when a new window opens.
  if (!changed_ || !view_->IsOpen()) return;
  // Cleared only once the rebuild really happens; a change noticed while the window is closed
  // therefore stays pending.
  changed_ = false;
  view_->SetLines(SplitListLines(BuildText(keys, page_)));
  ++rebuilds_;
}

bool CKeyWindow::IsOpen() const { return view_->IsOpen(); }
