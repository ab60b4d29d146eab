#pragma once
// The thirty-four achievements: one unlock test per id, evaluated on the record as it is when
// GameData::dataChange() runs. Equality tests hold only while the field has exactly that value,
// so a counter that jumps past its mark (a loaded save) never unlocks it.
class GameData;

// True when achievement `id` (0..33) holds for `record`; false for ids out of range.
bool isAchievementReached(const GameData& record, int id);
