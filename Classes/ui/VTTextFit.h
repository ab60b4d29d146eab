#pragma once
// Keeps a text inside its box: breaks it into lines at spaces (and between any two Chinese
// characters), and where that is not enough shrinks the label, never below a readable type
// (kMinType points at the design size); a text still too wide at that size is cut short with
// "...". Works on TTF and bitmap-font labels; the width is in the label's parent's space.
//
//   vtFitText(infoLabel, 0.5f * panelWidth, 3, kMinType, 70);   // three lines, 70 points high
//   vtFitText(nameLabel, rowWidth, 1);             // one line: shrink, then cut
//
// The label's own text is the text to fit (breaks already in it are kept); call it again after
// every setString. Its scale is only ever lowered from the one it has.
namespace engine {
class Node;
}  // namespace engine

// The smallest type the game draws, in points (an em) at the design size.
constexpr float kMinType = 12.f;

// Fits `label` (a LabelTTF or LabelBMFont; anything else is left alone) into `maxWidth` with
// at most `maxLines` lines (0: any number) and, when `maxHeight` > 0, no higher than that. The
// text's own line breaks are kept where that fits; else the text flows anew. Returns false when
// it had to cut the text.
bool vtFitText(engine::Node* label, float maxWidth, int maxLines, float minType = kMinType, float maxHeight = 0);
