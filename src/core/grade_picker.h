#pragma once

// How the grade picker moves along the grade scale and how its step buttons repeat.
namespace GradePicker {

// Where the picker starts for a variety that has no grade yet.
inline constexpr int kDefaultInitialGrade = 4;
// A held step button steps at once, again after the first wait, then after every later wait.
inline constexpr int kFirstWaitMs = 750;
inline constexpr int kRepeatWaitMs = 75;

// One position up or down the scale; the ends of the scale stay put. A grade off the scale sits
// at no position: up goes to the scale's first grade, down leaves it alone.
int bumpGrade(int grade, bool up);

} // namespace GradePicker
