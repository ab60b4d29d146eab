#pragma once
// One downloaded leaderboard line: a ranking row, or the requesting player's own line.
//
//   engine::RefPtr<VTLeaderBoardItemData> item = VTLeaderBoardItemData::make();
//   item->nickname = "Ada";
//
// Made by the leaderboard's worker thread and handed to the GL thread as a whole (never shared by
// two threads at once), so it is created without the release pool: make() gives the only
// reference to the RefPtr.
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/base/RefPtr.h"

class VTLeaderBoardItemData : public engine::RefCounted {
 public:
  static engine::RefPtr<VTLeaderBoardItemData> make() {
    auto* item = new VTLeaderBoardItemData();
    engine::RefPtr<VTLeaderBoardItemData> owned(item);
    item->release();  // the RefPtr holds the only reference
    return owned;
  }

  std::string uid;
  std::string nickname;
  std::string info;   // read from the reply, not shown
  int avatar = 0;     // head picture number
  int rankIndex = 0;  // list line: 0-based position in the reply; own line: the server's rank
  int score = 0;

 private:
  VTLeaderBoardItemData() = default;
};

// The lines of one download: the ranking rows in order, the own line last.
using VTLeaderBoardItemList = std::vector<engine::RefPtr<VTLeaderBoardItemData>>;
