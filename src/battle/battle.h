#pragma once
// The battle operations: attack and escape, enemy generation, level-up and the inn. Each
// narrates through the message log and answers with one result; what follows from it
// (turn change, rewards, tallies but the inn's) is the caller's.

#include <functional>

#include "battle/world.h"
#include "character/character.h"
#include "toolkit/views.h"

namespace marrowick {

// What enemy generation needs of the game window: its enemy meter and enemy portrait.
class EnemyDisplay {
  public:
    virtual ~EnemyDisplay() = default;
    virtual PictureBox& enemyLifeMeter() = 0;  // pctLifeMeter(1)
    virtual ImageBox& enemyLooks() = 0;        // imgLooks(1)
};

// The bottom edge, in twips, on which every portrait of the game window stands.
inline constexpr float kPortraitBottom = 5280.0f;

// One attack: hit roll, then (on a hit) damage roll; two lines of narration; both displays
// refreshed, attacker first. True when the defender is dead afterwards.
bool fncAttack(Character& attacker, Character& defender, TextBox& txtMessage);

// One escape attempt, two lines of narration. True when the escape FAILED.
bool fncEscape(Character& runner, Character& enemy, TextBox& txtMessage);

// Turns `enemy` into a fresh enemy of `level` from the world's settings: exactly N + 1 draws
// for its growth points. In the game mode (intSimMode 0) it is bound to the window's enemy
// meter and portrait, which `window` must then offer; otherwise `window` is not used.
void subMakeEnemy(World& world, Character& enemy, Int16 level, EnemyDisplay* window);

// The call of a new battle: an enemy of the hero's level (bound to `window` as
// subMakeEnemy binds it), its entrance line replacing the log, and the battle counted.
void subCallEnemy(World& world, const Character& hero, Character& enemy, TextBox& txtMessage,
                  EnemyDisplay* window);

// The end of a battle the hero won, in this order: the victory line (replacing the
// narration) and the reward line, the enemy's money and experience to the hero, `winCount`
// (if given: the game's intWinCount) counted, on a level-up subLevelUp and its line, the
// hero's display refreshed and the enemy cleared.
void subWinBattle(const World& world, Character& hero, Character& enemy, TextBox& txtMessage,
                  Int16* winCount = nullptr);

// The end of a battle the hero lost: "=== GAME OVER ===" replacing the narration, the death
// counted, `beforeEnemyLeaves` (if any: what a window shows while the enemy still stands),
// then the enemy cleared. The hero is left as it is.
void subLoseBattle(World& world, Character& enemy, TextBox& txtMessage,
                   const std::function<void()>& beforeEnemyLeaves = {});

// The hero's attempt to flee: the attempt counted, fncEscape, and on success the enemy
// cleared. True when the escape FAILED (the enemy moves next).
bool subTryEscape(World& world, Character& hero, Character& enemy, TextBox& txtMessage);

// Raises Level and all four stats and scales ExpMax by intLvUpSpeed percent.
void subLevelUp(const World& world, Character& hero);
// The highest level a hero started by subInitHero can reach at `world`'s level-up pace: the
// experience needed, stored in 16 bits, stops at 32767, and the hero's experience, 16 bits
// too, must pass it to rise. 32767, the level's own limit, where it never stops there.
Int16 levelCap(const World& world);

// A full heal for HpMax in money. True when the stay was REFUSED for lack of money (never in
// the simulator mode, where money may fall below 0).
bool fncHotel(World& world, Character& hero, TextBox& txtMessage);

}  // namespace marrowick
