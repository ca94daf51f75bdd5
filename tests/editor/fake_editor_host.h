// A scripted stand-in for the editor window: records every box it was asked to show,
// answers file dialogs and the save question from queues, and keeps the current page.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "editor/core/document.h"
#include "editor/core/editor_file.h"
#include "editor/core/editor_host.h"
#include "platform/sjis.h"

class FakeEditorHost : public IEditorHost {
 public:
  std::vector<std::string> errors;    // CP932 texts of error boxes
  std::vector<std::string> messages;  // text + "|" + caption of message boxes
  std::deque<std::string> dialogAnswers;  // CP932 paths; an empty entry cancels
  std::vector<SFileDialog> dialogs;
  std::deque<Answer> saveAnswers;
  int askCount = 0;
  std::vector<std::pair<int, bool>> switches;
  int autoSized = 0;
  int historyCleared = 0;

  void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(text + "|" + caption);
  }
  Answer AskSaveChanges() override {
    ++askCount;
    if (saveAnswers.empty()) return kCancel;
    Answer a = saveAnswers.front();
    saveAnswers.pop_front();
    return a;
  }
  bool RunFileDialog(const SFileDialog& dialog, std::string& path) override {
    dialogs.push_back(dialog);
    if (dialogAnswers.empty()) return false;
    path = dialogAnswers.front();
    dialogAnswers.pop_front();
    return !path.empty();
  }
  void SwitchPage(SDocument& doc, int page, bool initialise) override {
    switches.emplace_back(page, initialise);
    doc.currentPage = page;
  }
  void AutoSizeCells(SDocument&, int) override { ++autoSized; }
  void ClearHistory() override { ++historyCleared; }
};

// UTF-8 path of a test folder -> the CP932 path the editor works with.
inline std::string EditorPath(const std::string& utf8) { return sjis::FromUtf8(utf8); }
