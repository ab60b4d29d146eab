#pragma once
// The strip that announces an unlocked achievement: the achievement sound, then a strip with the
// achievement's name and description that rises 200 points from below the bottom edge of the
// running scene in 1.2 s, stays 2 s, sinks back in 1.2 s and is removed (4.4 s in all). Several
// unlocks of one check each get their own strip, at the same place.
//
// The record shows nothing itself: the app installs this as the record's achievement hook.
//
//   GameData::setPresentation({..., &showAchievementStrip});
//
// Ownership: the strip is a child of the running scene; nothing else keeps it. Without a running
// scene (or without the strip picture) only the sound plays.
void showAchievementStrip(int id);
