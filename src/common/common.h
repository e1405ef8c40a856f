#pragma once
// The shared helpers of the game's rules: the spread roll, the HP meter and the message log.

#include <initializer_list>
#include <string_view>

#include "common/int16.h"
#include "common/random.h"
#include "toolkit/views.h"

namespace marrowick {

inline constexpr Rgb kMeterYellow{255, 255, 0};
inline constexpr Rgb kMeterDarkRed{136, 0, 0};

// intBase spread by up to intPercent percent either way; one draw. The result saturates.
// intBase is wider than a stored number: a difference of two of them passes in whole.
Int16 fncSpread(RandomSource& random, int intBase, Int16 intPercent);

// Draws the HP bar: remaining HP in yellow from the left, lost HP in dark red to the right,
// nothing erased first. Does nothing for a null meter. An intHpMax of 0 draws an empty bar.
void subDrawMeter(PictureBox* pctMeter, Int16 intHp, Int16 intHpMax);

// Line ending of every message line.
inline constexpr std::string_view kLineEnd = "\r\n";

// The write modes of subPutMessage.
inline constexpr Int16 kMessageReplace = 0;
inline constexpr Int16 kMessageAppend = 1;

// intMode kMessageReplace (0) replaces the box's text with the line, kMessageAppend (1)
// appends the line; any other mode does nothing. The line is written followed by CR LF, in one
// assignment of the whole text.
void subPutMessage(TextBox& txtTarget, std::string_view strMessage, Int16 intMode);
// The same for a line given as pieces that run together.
void subPutMessage(TextBox& txtTarget, std::initializer_list<std::string_view> strMessage,
                   Int16 intMode);

}  // namespace marrowick
