/*
 * Holds the narration, the combatants' names and their picture paths as compile-time constants.
 * Some texts are whole lines, while others are fragments that need a name or number beside them,
 * so a change to one must still read well in the joined sentence.
 */
#pragma once
// Every text the rules write into a message box. "…" is U+2026, "！" U+FF01, "。" U+3002.

#include <string_view>

namespace marrowick::msg {

inline constexpr std::string_view kAttack = "の攻撃！";
inline constexpr std::string_view kMissed = "攻撃はかわされた。";
// Joins a name to the number before kDamagePoints, as in お前に5ポイントのダメージ！
inline constexpr std::string_view kDamageTo = "に";
inline constexpr std::string_view kDamagePoints = "ポイントのダメージ！";
inline constexpr std::string_view kNoEffect = "への攻撃は効かなかった。";
inline constexpr std::string_view kEscapes = "は逃げ出した…";
inline constexpr std::string_view kEscaped = "…上手く逃げのびた。";
inline constexpr std::string_view kCannotEscape = "…逃げられない！";
inline constexpr std::string_view kHealed = "HPが回復した。";
inline constexpr std::string_view kAppears = "が現れた。";
inline constexpr std::string_view kDefeated = "を倒した。";
inline constexpr std::string_view kRewardExp = "経験値";
inline constexpr std::string_view kRewardMoney = "と金";
inline constexpr std::string_view kRewardGot = "をゲット。";
inline constexpr std::string_view kLevelUp = "はレベルアップ！";
inline constexpr std::string_view kGameOver = "=== GAME OVER ===";

inline constexpr std::string_view kHeroName = "オレ";
inline constexpr std::string_view kEnemyName = "お前";
// The doubled backslash is a single one in the stored path.
inline constexpr std::string_view kEnemyPicture = "image\\enemy.gif";
inline constexpr std::string_view kHeroPicture = "image\\me.gif";

}  // namespace marrowick::msg
