/*
 * Builds the settings windows and the version box in Qt and ties their controls to the fields of
 * dialog models. CSettingsDialogView holds the shared buttons and a list of show/read pairs:
 * Sync() runs the show halves to fill the controls, while OnApply() runs the read halves, lets the
 * model apply and fills the controls again. CModelDialogView adds a model held by value, so its
 * subclasses mainly lay out controls in their constructors. The key input dialog has no such
 * pairs; a timer and an event filter drive its model. OpenSettingsDialog() picks the class by id
 * and calls Start() only after construction, because Start() needs the derived class's overrides
 * and its finished list.
 */
#include "app/dialogs/settings_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "app/dialogs/dialog_host.h"
#include "app/dialogs/key_config_dialog_model.h"
#include "app/dialogs/settings_dialog_model.h"
#include "app/dialogs/special_rule_dialog_model.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Text in the models is CP932 while Qt and the literals here are Unicode, so model strings cross
// through this function and ToCp932(). Labels are UTF-8 and go through Q() instead; mixing the two
// garbles Japanese text.
QString FromCp932(const std::string& cp932) { return QString::fromStdString(sjis::ToUtf8(cp932)); }
std::string ToCp932(const QString& text) { return sjis::FromUtf8(text.toStdString()); }
QString Id(int id) { return QString::number(id); }

// The common frame of a settings dialog: a content area, then "デフォルトに戻す" on the
// left and OK, cancel and "適用" on the right. Controls are bound to model fields; filling
// them never counts as a change.
class CSettingsDialogView : public QDialog {
 public:
  // The model pointer may be null, as for the key input dialog, which overrides ApplyEnabled(). It
  // is only stored here: the object it points to is a member of the derived class and is not
  // constructed yet, so this constructor must not call it.
  CSettingsDialogView(QWidget* owner, const char* title, CDialogModelBase* model, bool defaults)
      : QDialog(owner), model_(model) {
    setWindowTitle(Q(title));
    setModal(false);
    // The dialog deletes itself once it has closed, so a pointer to it must not be used after the
    // closed callback has run.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);
    content_ = new QVBoxLayout();
    outer->addLayout(content_);
    auto* row = new QHBoxLayout();
    if (defaults) {
      auto* reset = MakeButton(1053, "デフォルトに戻す");
      row->addWidget(reset);
      connect(reset, &QPushButton::clicked, this, [this] { OnDefaults(); });
    }
    row->addStretch(1);
    auto* ok = MakeButton(1, "OK");
    auto* cancel = MakeButton(2, "キャンセル");
    apply_ = MakeButton(3, "適用");
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(apply_);
    outer->addLayout(row);
    // OK goes through OnApply() even when "適用" is disabled, so the controls are read and applied
    // without a check for changes.
    connect(ok, &QPushButton::clicked, this, [this] {
      OnApply();
      close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
  }

  void SetOnClosed(std::function<void()> f) { onClosed_ = std::move(f); }

  // Fills the controls from the model's open state and disables "適用".
  void Start() {
    // The model has to be loaded first, because Sync() copies its values into the controls and
    // takes the state of "適用" from it.
    DoOpen();
    Sync();
  }

 protected:
  virtual void DoOpen() = 0;
  virtual int DoApply() = 0;
  virtual void DoDefaults() = 0;

  QPushButton* MakeButton(int id, const char* text) {
    auto* b = new QPushButton(Q(text), this);
    // The control id becomes the object name, which findChild() uses to locate OK (1) and cancel
    // (2). Ids are unique only within a dialog: 1001 is an edit in three of them.
    b->setObjectName(Id(id));
    // Without this, Enter in a line edit would also press a button of the dialog. The item name
    // edit of the special rules needs Enter for itself; the key input dialog turns the property on
    // again.
    b->setAutoDefault(false);
    return b;
  }

  // Reads the controls into the model before applying. The Sync() afterwards shows the values as
  // the model holds them after Apply(), which may differ from what was typed, and refreshes "適用".
  void OnApply() {
    for (auto& b : bindings_) b.read();
    DoApply();
    Sync();
  }
  // The controls are not read first: the model's default values replace whatever they show.
  // Nothing is applied until OK or "適用".
  void OnDefaults() {
    DoDefaults();
    Sync();
  }
  void Changed() {
    // setChecked() and setValue() emit the same signals as a user's action, so without this test
    // Sync() would mark the freshly filled dialog as changed.
    if (filling_) return;
    if (model_) model_->OnControlChanged();
    UpdateApply();
  }
  virtual bool ApplyEnabled() const { return model_ && model_->IsApplyEnabled(); }
  void UpdateApply() { apply_->setEnabled(ApplyEnabled()); }

  // Shows the model's values in every bound control.
  void Sync() {
    filling_ = true;
    for (auto& b : bindings_) b.show();
    filling_ = false;
    UpdateApply();
  }

  // One control's link to the model: show copies model to control, read copies control to model.
  // Both are called without a test, so a one-way control needs an empty lambda for read; an empty
  // std::function would throw.
  struct SBinding {
    std::function<void()> show;
    std::function<void()> read;
  };

  // The binding keeps the raw address of the field, so the field must live as long as the dialog
  // and must not move. A model held as a member meets this, and assigning a whole new record to
  // its "shown" keeps the addresses.
  QCheckBox* Check(int id, const char* label, bool* value) {
    auto* box = new QCheckBox(Q(label), this);
    box->setObjectName(Id(id));
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    bindings_.push_back({[box, value] { box->setChecked(*value); }, [box, value] { *value = box->isChecked(); }});
    return box;
  }

  QLineEdit* Edit(int id, std::string* text, int width = 80) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(Id(id));
    edit->setMaximumWidth(width);
    // textEdited fires for the user's typing only, not for setText(), unlike textChanged.
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
    bindings_.push_back({[edit, text] { edit->setText(FromCp932(*text)); },
                         [edit, text] { *text = ToCp932(edit->text()); }});
    return edit;
  }

  // Qt clamps the value to 0..max, and the next read stores the clamped one. With max 255, a field
  // of 300 is shown as 255 and becomes 255 at the next OnApply().
  QSlider* Slider(int id, int32_t* value, int max, int tick, int page, int line) {
    auto* s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(Id(id));
    s->setRange(0, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    s->setPageStep(page);
    s->setSingleStep(line);
    connect(s, &QSlider::valueChanged, this, [this] { Changed(); });
    bindings_.push_back({[s, value] { s->setValue(*value); }, [s, value] { *value = s->value(); }});
    return s;
  }

  // Radio buttons giving the values 0..n-1 of one setting.
  QWidget* Radios(const std::vector<int>& ids, const std::vector<const char*>& labels,
                  std::function<int()> get, std::function<void(int)> set) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    for (size_t i = 0; i < ids.size(); ++i) {
      auto* r = new QRadioButton(Q(labels[i]), box);
      r->setObjectName(Id(ids[i]));
      // The button's index, not its control id, is its value in the group. The order of ids and
      // labels therefore defines what gets stored, and labels must have at least as many entries
      // as ids.
      group->addButton(r, static_cast<int>(i));
      layout->addWidget(r);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
      // Choosing another button toggles two of them, the old one off and the new one on; counting
      // only the second reports one change.
      if (on) Changed();
    });
    // A value without a button checks nothing, and a group with no checked button writes nothing
    // back. If a setting holds 5 and there are three buttons, the freshly opened group stays blank
    // and OnApply() leaves the 5 alone until the user picks a button.
    bindings_.push_back({[group, get] {
                           QAbstractButton* b = group->button(get());
                           if (b) b->setChecked(true);
                         },
                         [group, set] {
                           if (group->checkedId() >= 0) set(group->checkedId());
                         }});
    return box;
  }

  // Esc ends a QDialog through reject() and done(), which is not the path of the close button.
  // Calling close() here brings both to closeEvent(), where the cleanup and the callback are.
  void done(int r) override {
    QDialog::done(r);
    close();
  }
  void closeEvent(QCloseEvent* e) override {
    // A dialog can get more than one close event, for example when done() is involved; the flag
    // makes OnClose() and the callback run once. OnClose() comes first, so the dialog has stopped
    // its own work when the callback runs.
    if (!closed_) {
      closed_ = true;
      OnClose();
      if (onClosed_) onClosed_();
    }
    QDialog::closeEvent(e);
  }
  virtual void OnClose() {}

  QVBoxLayout* content_ = nullptr;
  QPushButton* apply_ = nullptr;
  std::vector<SBinding> bindings_;
  // True only while Sync() writes to the controls; signal handlers test it to tell filling from
  // user input.
  bool filling_ = false;

 private:
  CDialogModelBase* model_;
  std::function<void()> onClosed_;
  bool closed_ = false;
};

// A settings dialog over one model that opens, applies and resets the settings itself.
template <class TModel>
class CModelDialogView : public CSettingsDialogView {
 protected:
  // The base receives the address of model_ before model_ is constructed, which is allowed as long
  // as it only keeps the pointer. The arguments are taken by reference, so the host and the name
  // lookup reach the model's constructor without being copied.
  template <class... TArgs>
  CModelDialogView(QWidget* owner, const char* title, TArgs&... args)
      : CSettingsDialogView(owner, title, &model_, true), model_(args...) {}

  void DoOpen() override { model_.Open(); }
  int DoApply() override { return model_.Apply(); }
  void DoDefaults() override { model_.Defaults(); }

  // A check box in the content area for each of the model's boxes.
  void AddCheckBoxes() {
    // The table holds pointers to members; applying one to model_.shown gives the address of that
    // field in this dialog's own copy, which is what Check() binds. A new row in the model's table
    // thus gets its box here without further code.
    for (const auto& box : TModel::CheckBoxes())
      content_->addWidget(Check(box.controlId, box.label, &(model_.shown.*(box.member))));
  }

  TModel model_;
};

// setLayout() makes the group box the parent of the widgets in the layout, although they were
// created with the dialog as parent. Lookups by object name still find them, as findChild()
// searches recursively.
QGroupBox* Group(QWidget* parent, const char* title, QLayout* layout) {
  auto* g = new QGroupBox(Q(title), parent);
  g->setLayout(layout);
  return g;
}

// --- sound ------------------------------------------------------------------------------

class CSoundDialog final : public CModelDialogView<CSoundDialogModel> {
 public:
  CSoundDialog(QWidget* owner, ISettingsDialogHost& host)
      : CModelDialogView(owner, "サウンド設定", host) {
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(Q("マスター音量"), this), 0, 0);
    // Built by hand instead of with Slider(), because a move must go to the model at once rather
    // than wait for OnApply().
    master_ = new QSlider(Qt::Horizontal, this);
    master_->setObjectName(Id(1002));
    master_->setRange(0, CSoundDialogModel::kMasterMax);
    // Ten steps of 655 reach 6550, so the marks divide the range of 6553 into tenths.
    master_->setTickInterval(655);
    master_->setTickPosition(QSlider::TicksBelow);
    master_->setPageStep(500);
    master_->setSingleStep(50);
    connect(master_, &QSlider::valueChanged, this, [this](int v) {
      // Filling the slider from masterPosition must not come back as a move by the user, or Sync()
      // would apply a volume.
      if (filling_) return;
      model_.MoveMaster(v);
      UpdateApply();
    });
    // The read half is empty because the handler above has already passed the position to the
    // model.
    bindings_.push_back({[this] { master_->setValue(model_.masterPosition); }, [] {}});
    grid->addWidget(master_, 0, 1);
    grid->addWidget(new QLabel(Q("BGM音量"), this), 1, 0);
    grid->addWidget(Slider(1009, &model_.shown.bgmVolume, 255, 25, 25, 1), 1, 1);
    grid->addWidget(new QLabel(Q("SE音量"), this), 2, 0);
    grid->addWidget(Slider(1008, &model_.shown.seVolume, 255, 25, 25, 1), 2, 1);
    content_->addLayout(grid);
    AddCheckBoxes();
  }

 private:
  QSlider* master_ = nullptr;
};

// --- application --------------------------------------------------------------------------

class CBasicDialog final : public CModelDialogView<CBasicDialogModel> {
 public:
  explicit CBasicDialog(QWidget* owner) : CModelDialogView(owner, "基本設定") {
    AddCheckBoxes();
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(Q("CPU負荷軽減（ミリ秒）"), this));
    row->addWidget(Edit(1001, &model_.cpuSleepText));
    row->addStretch(1);
    content_->addLayout(row);
  }
};

// --- drawing -------------------------------------------------------------------------------

class CGraphicDialog final : public CModelDialogView<CGraphicDialogModel> {
 public:
  CGraphicDialog(QWidget* owner, ISettingsDialogHost& host)
      : CModelDialogView(owner, "描画設定", host) {
    AddCheckBoxes();
  }
};

// --- game behaviour --------------------------------------------------------------------------

class CGameBehaviourDialog final : public CModelDialogView<CGameBehaviourDialogModel> {
 public:
  CGameBehaviourDialog(QWidget* owner, ISettingsDialogHost& host)
      : CModelDialogView(owner, "ゲーム動作設定", host) {
    auto* grid = new QGridLayout();
    int i = 0;
    for (const auto& box : CGameBehaviourDialogModel::CheckBoxes()) {
      // Fills two columns row by row: the box with index 5 goes to row 2, column 1.
      grid->addWidget(Check(box.controlId, box.label, &(model_.shown.*(box.member))), i / 2, i % 2);
      ++i;
    }
    content_->addLayout(grid);
    const auto& reset = CGameBehaviourDialogModel::kCursorResetIds;
    // The ids are passed in the order of the stored values. Button 1020 is at index 1, so choosing
    // it sets hiddenCursorReset to 1 on the next read.
    content_->addWidget(Group(this, "隠れたカーソルを先頭に戻す", MakeBox(Radios(
        {reset[0], reset[1], reset[2]}, {"常に一番上に", "↓入力で一番上", "↑入力で一番上"},
        [this] { return model_.shown.hiddenCursorReset; },
        [this](int v) { model_.shown.hiddenCursorReset = v; }))));
    const auto& mode = CGameBehaviourDialogModel::kItemMenuModeIds;
    content_->addWidget(Group(this, "アイテムメニューの操作", MakeBox(Radios(
        {mode[0], mode[1]}, {"方向転換キーで整頓・斜めキーで向き変更", "斜めキーで整頓"},
        [this] { return static_cast<int>(model_.shown.itemMenuMode); },
        [this](int v) { model_.shown.itemMenuMode = static_cast<uint32_t>(v); }))));
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(Q("メッセージ履歴の最大保存数\n(1～1000を指定)"), this));
    row->addWidget(Edit(1001, &model_.messageHistoryText));
    row->addStretch(1);
    content_->addLayout(row);
  }

 private:
  QLayout* MakeBox(QWidget* w) {
    auto* l = new QHBoxLayout();
    l->addWidget(w);
    return l;
  }
};

// --- double speed ------------------------------------------------------------------------------

class CSpeedDialog final : public CModelDialogView<CSpeedDialogModel> {
 public:
  CSpeedDialog(QWidget* owner, ISettingsDialogHost& host)
      : CModelDialogView(owner, "倍速モード設定", host) {
    // The mode box is bound to a field of its own in the model, not to "shown" as the boxes of the
    // other dialogs are.
    content_->addWidget(Check(CSpeedDialogModel::kDoubleSpeedBoxId, "倍速モード（120フレーム/秒）",
                              &model_.doubleSpeedBox));
    const auto& groups = CSpeedDialogModel::Groups();
    for (int mode = 0; mode < 2; ++mode) {
      auto* grid = new QGridLayout();
      for (size_t g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        std::vector<int> ids;
        std::vector<const char*> labels = {"早い", "普通", "遅い", "入力待ち"};
        // Only the first group.buttons ids are real; a group of three has 0 in the fourth place.
        // The labels are then cut to the same length, so "入力待ち" appears only in a group with four
        // buttons.
        for (int b = 0; b < group.buttons; ++b)
          ids.push_back(mode == 0 ? group.normalIds[static_cast<size_t>(b)]
                                  : group.doubleIds[static_cast<size_t>(b)]);
        labels.resize(ids.size());
        grid->addWidget(new QLabel(Q(group.label), this), static_cast<int>(g), 0);
        // g and mode are captured by value because the lambdas run long after the loops have
        // ended. GetChoice() and SetChoice() take g as an index in Groups() order, which is also
        // the grid row.
        grid->addWidget(Radios(ids, labels, [this, g, mode] { return model_.GetChoice(g, mode); },
                               [this, g, mode](int v) { model_.SetChoice(g, mode, v); }),
                        static_cast<int>(g), 1);
      }
      content_->addWidget(Group(this, mode == 0 ? "通常モード" : "倍速モード", grid));
    }
  }
};

// --- special rules -----------------------------------------------------------------------------

class CSpecialRuleDialog final : public CModelDialogView<CSpecialRuleDialogModel> {
 public:
  CSpecialRuleDialog(QWidget* owner, ISettingsDialogHost& host, const INameLookup& names)
      : CModelDialogView(owner, "特殊ルール設定", host, names) {
    content_->addWidget(Check(1020, "特殊ルールを有効にする", &model_.rulesEnabled));
    auto* kinds = new QGridLayout();
    const auto& boxes = CSpecialRuleDialogModel::KindBoxes();
    // The index ties a label to its flag, so KindBoxes() and kindChecked must keep the same order.
    // Five boxes fill a row: index 7 goes to row 1, column 2.
    for (size_t i = 0; i < boxes.size(); ++i)
      kinds->addWidget(Check(boxes[i].controlId, boxes[i].label, &model_.kindChecked[i]),
                       static_cast<int>(i / 5), static_cast<int>(i % 5));
    content_->addWidget(Group(this, "禁止アイテム", kinds));
    content_->addWidget(Check(1019, "モンスターハウスのアイテムを削除", &model_.deleteHouseItems));

    auto* rates = new QGridLayout();
    const struct {
      int id;
      const char* label;
      std::string* text;
    } edits[] = {{1002, "モンスターの特技使用倍率", &model_.monsterSkillRateText},
                 {1003, "アイテムドロップ倍率", &model_.itemDropRateText},
                 {1059, "モンスターの初期レベル追加", &model_.monsterLevelAddText},
                 {1021, "魔力獲得倍率", &model_.magicGainRateText}};
    int row = 0;
    for (const auto& e : edits) {
      rates->addWidget(new QLabel(Q(e.label), this), row, 0);
      rates->addWidget(Edit(e.id, e.text), row, 1);
      ++row;
    }
    content_->addLayout(rates);

    auto* itemRow = new QHBoxLayout();
    itemName_ = new QLineEdit(this);
    itemName_->setObjectName(Id(1001));
    itemRow->addWidget(new QLabel(Q("アイテム名"), this));
    itemRow->addWidget(itemName_);
    auto* add = MakeButton(1058, "禁止登録");
    itemRow->addWidget(add);
    content_->addLayout(itemRow);
    // Typing a name alone is no change; registering it is.
    connect(itemName_, &QLineEdit::returnPressed, this, [this] { Register(); });
    connect(add, &QPushButton::clicked, this, [this] { Register(); });

    content_->addWidget(new QLabel(Q("個別禁止アイテム"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(Id(1055));
    list_->setMinimumHeight(90);
    content_->addWidget(list_);
    // The list only displays model_.items; registering and removing go through the model. It is
    // rebuilt in the same order, so a row number is also an index into items. Rebuilding drops the
    // selection.
    bindings_.push_back({[this] {
                           list_->clear();
                           for (const auto& e : model_.items) list_->addItem(FromCp932(e.name));
                         },
                         [] {}});
    auto* listRow = new QHBoxLayout();
    auto* removeOne = MakeButton(1056, "選択したアイテムをクリア");
    auto* removeAll = MakeButton(1057, "リストをすべてクリア");
    auto* loadRun = MakeButton(1060, "現在の冒険の設定をロード");
    listRow->addWidget(removeOne);
    listRow->addWidget(removeAll);
    listRow->addWidget(loadRun);
    content_->addLayout(listRow);
    connect(removeOne, &QPushButton::clicked, this, [this] {
      // Sync() below rewrites every bound control from the model. Without this read, a drop rate
      // typed but not yet applied would jump back to the model's older text when an item is
      // removed.
      ReadControls();
      // currentRow() is -1 when no row is current.
      model_.RemoveItem(list_->currentRow());
      Sync();
    });
    connect(removeAll, &QPushButton::clicked, this, [this] {
      ReadControls();
      model_.ClearItems();
      Sync();
    });
    connect(loadRun, &QPushButton::clicked, this, [this] {
      // The controls are not read first, since the loaded settings are meant to replace them. If
      // the model reports false, the controls keep what they show, including edits not yet
      // applied.
      if (model_.LoadCurrentRun()) Sync();
    });
    content_->addWidget(new QLabel(Q("変更が有効になるのは次回の冒険からとなります"), this));
  }

 private:
  // Keeps what the other controls show while the list changes.
  void ReadControls() {
    for (auto& b : bindings_) b.read();
  }
  // The name edit has no binding, so its text is handed over here. It is cleared whatever the
  // model does with the name, and Sync() then shows the resulting list.
  void Register() {
    ReadControls();
    model_.typedItem = ToCp932(itemName_->text());
    model_.RegisterTypedItem();
    itemName_->clear();
    Sync();
  }

  QLineEdit* itemName_ = nullptr;
  QListWidget* list_ = nullptr;
};

// --- input ---------------------------------------------------------------------------------

class CInputDialog final : public CSettingsDialogView {
 public:
  // The base gets no model, as this one does not follow the common Open/Sync pattern;
  // ApplyEnabled() below asks it directly. GetKeyThread() may return null, in which case
  // StartInput() does nothing.
  CInputDialog(QWidget* owner, ISettingsDialogHost& host)
      : CSettingsDialogView(owner, "入力設定", nullptr, true), host_(host), model_(host.GetKeyThread()) {
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(Q("キーボード"), this), 0, 1);
    grid->addWidget(new QLabel(Q("ジョイパッド"), this), 0, 2);
    const auto& ids = CKeyConfigDialogModel::BoxIds();
    for (int command = 0; command < 15; ++command)
      grid->addWidget(new QLabel(Q(CKeyConfigDialogModel::CommandLabel(command)), this), command + 1, 0);
    // Positions count from 1 because 0 stands for "no box has the focus"; position p is therefore
    // boxes_[p - 1]. PositionCommand() turns a position into a command and a device, and the row
    // is command + 1 because row 0 holds the headings.
    for (int p = 1; p <= CKeyConfigDialogModel::kBoxCount; ++p) {
      auto* box = new QLineEdit(this);
      box->setObjectName(Id(ids[static_cast<size_t>(p - 1)]));
      box->setReadOnly(true);
      box->setMaximumWidth(110);
      // The boxes are read-only, so the filter is what receives their keys.
      box->installEventFilter(this);
      boxes_.push_back(box);
      int command = 0;
      bool pad = false;
      CKeyConfigDialogModel::PositionCommand(p, command, pad);
      grid->addWidget(box, command + 1, pad ? 2 : 1);
    }
    content_->addLayout(grid);
    // With the focus on a button Enter presses it, and OK when no button has the focus.
    for (auto* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
    if (auto* ok = findChild<QPushButton*>(Id(1))) ok->setDefault(true);
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  }

  // Runs after Start(), whose DoOpen() is empty here, so this is where the model is opened. The
  // boxes are shown before the timer starts, and without a key thread neither happens.
  void StartInput() {
    if (!host_.GetKeyThread()) return;
    model_.Open();
    ShowModel();
    timer_.start();
  }

  // One timer tick: the model's step with the focused box (tests call it directly).
  void Tick() {
    // The focus as the dialog last had it; while the dialog is not the active window the
    // box keeps its configuration going.
    int position = focusedPosition_;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this) {
      // Starting from 0 means that focus on one of this dialog's buttons counts as no box, while
      // focus in another window skips this block and keeps the last position.
      position = 0;
      for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i] == focus) position = static_cast<int>(i) + 1;
    }
    focusedPosition_ = position;
    model_.Tick(position);
    ShowModel();
  }

 protected:
  void DoOpen() override {}
  int DoApply() override {
    const int r = model_.Apply();
    ShowModel();
    return r;
  }
  void DoDefaults() override {
    model_.Defaults();
    ShowModel();
  }
  bool ApplyEnabled() const override { return model_.IsApplyEnabled(); }
  void OnClose() override {
    // The timer stops first so that no further Tick() reaches a model that has been closed.
    timer_.stop();
    model_.Close();
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Enter and Esc are never bound (the key input leaves them alone): as in any dialog,
      // Enter is OK and Esc cancel, wherever the focus is.
      const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
      if (enter || k->key() == Qt::Key_Escape) {
        // Only the first press clicks the button: repeats from a held key and the release are
        // swallowed, so one keystroke acts once.
        if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) {
          if (auto* button = findChild<QPushButton*>(Id(enter ? 1 : 2))) button->click();
        }
        return true;
      }
      if (!k->isAutoRepeat()) {
        const int code = platform::QtKeyToScanCode(k->key(), (k->modifiers() & Qt::KeypadModifier) != 0,
                                                   k->nativeScanCode());
        // Presses and releases both go to the host, with auto-repeat already filtered out, so it
        // sees one pair per keystroke. A key without a scan code (0) is dropped.
        if (code != 0) host_.OnDialogKey(code, e->type() == QEvent::KeyPress);
      }
      return true;  // keys configure the box; they never edit or move the focus
    }
    if (e->type() == QEvent::FocusIn) {
      // Records the box as soon as it gets the focus, without waiting for the next tick, so the
      // position is still known if the window loses activation in between.
      for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i] == watched) focusedPosition_ = static_cast<int>(i) + 1;
    }
    return QDialog::eventFilter(watched, e);
  }
  // Keeps Tab from moving the focus when it is on a button, where the event filter is not
  // installed.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  // Copies the model's texts to the boxes, then carries out a focus request: 1 or more selects
  // that box, 0 goes to OK, and a negative value leaves the focus where it is.
  void ShowModel() {
    const auto& texts = model_.BoxTexts();
    for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(FromCp932(texts[i]));
    const int focus = model_.TakeFocusRequest();
    if (focus > 0 && focus <= static_cast<int>(boxes_.size())) {
      QLineEdit* box = boxes_[static_cast<size_t>(focus - 1)];
      box->setFocus();
      box->selectAll();
      // Set here as well because setFocus() in a window that is not active sends no focus event
      // yet; the next Tick() would otherwise pass the old position.
      focusedPosition_ = focus;
    } else if (focus == 0) {
      focusedPosition_ = 0;
      if (auto* ok = findChild<QPushButton*>(Id(1))) ok->setFocus();
    }
    UpdateApply();
  }

  ISettingsDialogHost& host_;
  CKeyConfigDialogModel model_;
  std::vector<QLineEdit*> boxes_;
  QTimer timer_;
  // Position of the box being configured, counted from 1, or 0 for none. It outlasts a loss of
  // window activation, which is why Tick() does not simply ask Qt for the focus.
  int focusedPosition_ = 0;
};

// --- version information ---------------------------------------------------------------------

class CAboutDialog final : public QDialog {
 public:
  // Stands apart from CSettingsDialogView because it has no settings to fill or apply, but it
  // offers the same closed callback.
  explicit CAboutDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Q("バージョン情報"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q("ヴェルミラ ver2.00"), this));
    layout->addWidget(new QLabel(Q(GetProductPageUrl()), this));
    auto* ok = new QPushButton(Q("OK"), this);
    ok->setObjectName(Id(1));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { close(); });
  }
  void SetOnClosed(std::function<void()> f) { onClosed_ = std::move(f); }

 protected:
  void done(int r) override {
    QDialog::done(r);
    close();
  }
  void closeEvent(QCloseEvent* e) override {
    if (onClosed_) {
      // The callback is moved out and the member cleared before the call, so a second close event,
      // even one raised from inside the callback, finds nothing to run.
      auto f = std::move(onClosed_);
      onClosed_ = nullptr;
      f();
    }
    QDialog::closeEvent(e);
  }

 private:
  std::function<void()> onClosed_;
};

}  // namespace

const char* GetProductPageUrl() { return "http://localhost/velmira/"; }

// Creates the dialog, fills it and, if show is set, brings it to the front; with show false it is
// filled but stays hidden. An unknown id returns null and onClosed is never called. Otherwise the
// dialog deletes itself on closing, so the caller should drop the returned pointer when onClosed
// runs.
QDialog* OpenSettingsDialog(int dialogId, QWidget* owner, ISettingsDialogHost& host,
                            const INameLookup& names, std::function<void()> onClosed, bool show) {
  QDialog* dialog = nullptr;
  if (dialogId == kDialogAbout) {
    auto* about = new CAboutDialog(owner);
    about->SetOnClosed(std::move(onClosed));
    dialog = about;
  } else {
    CSettingsDialogView* view = nullptr;
    CInputDialog* input = nullptr;
    switch (dialogId) {
      case kDialogSound: view = new CSoundDialog(owner, host); break;
      case kDialogBasic: view = new CBasicDialog(owner); break;
      case kDialogGraphic: view = new CGraphicDialog(owner, host); break;
      case kDialogGameBehaviour: view = new CGameBehaviourDialog(owner, host); break;
      case kDialogSpeed: view = new CSpeedDialog(owner, host); break;
      case kDialogSpecialRule: view = new CSpecialRuleDialog(owner, host, names); break;
      // Kept under its own type as well, because StartInput() is not part of the base class and
      // has to follow Start().
      case kDialogInput: view = input = new CInputDialog(owner, host); break;
      default: return nullptr;
    }
    view->SetOnClosed(std::move(onClosed));
    view->Start();
    if (input) input->StartInput();
    dialog = view;
  }
  dialog->setModal(false);
  if (show) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
  }
  return dialog;
}
