/*
 * Waits for the panel's workers here, which keeps LeaderBoardLayer.h out of the fixture's header.
 */
#include "tests/leaderboard/LeaderboardFixture.h"

#include "leaderboard/LeaderBoardLayer.h"

namespace lbtest {

bool LeaderboardFixture::LeaderBoardLayerWorkersDone() { return LeaderBoardLayer::waitForWorkers(kWorkerBoundSeconds); }

}  // namespace lbtest
