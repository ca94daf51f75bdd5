// The advice book of the menu scene, opened from the records menu: the titles of the
// obtained advice, unread ones first, ten a page (kMenuStateAdviceList), and the pages of
// one entry (kMenuStateAdvicePage); opening an entry marks it read.
//
// The scene owns one and sends it the frames of those two states; what the book needs of
// the scene (pushing states, windows, sounds) it asks through the scene's public services.
#pragma once

#include <cstdint>
#include <vector>

struct SGameResource;
class CSceneMenu;

class CMenuAdviceBook {
 public:
  CMenuAdviceBook(CSceneMenu& menu, SGameResource& game) : menu_(menu), game_(game) {}

  // The list of the obtained advice, from its first page.
  void Open();
  // The handler of the book's states: true when it consumed the frame.
  bool OnState(uint32_t mask);

  // Inspection.
  const std::vector<int>& GetEntries() const { return entries_; }
  int GetReadPage() const { return readPage_; }

 private:
  void BuildList(bool pageTurn);
  void ShowPage(bool refresh);

  CSceneMenu& menu_;
  SGameResource& game_;
  std::vector<int> entries_;  // advice ids in the list's order; -1 alone when none
  int page_ = 0;
  int line_ = 0;
  int readPage_ = 0;  // the page of the open entry
  int readPages_ = 0;
};
