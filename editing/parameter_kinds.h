// The kinds of the editable parameter bytes: the one list that gives each
// kind its number (the editors' field tables and StepParameter use these),
// the area of the module its byte lives in and its range 0..limit.
#pragma once

#include <array>
#include <cstdint>

// Where a kind's byte lives.
enum class KindArea : uint8_t { None, System, Reserve, Part, Timbre };

// A field's parameter for the plain step: StepParameter(Kind, Index).
struct FieldStep {
  uint8_t Kind;
  uint8_t Index;
};

struct ParameterKindInfo {
  KindArea Area;
  int16_t Limit;  // the upper end of the range; -1 for a kind that changes nothing
};

// The kinds by their number, named by area and upper limit.
namespace kind {
inline constexpr uint8_t kSystemTo3 = 1, kSystemTo7 = 2, kSystemTo16 = 3, kReserveTo32 = 4,
                         kSystemTo100 = 5, kSystemTo127 = 6;
inline constexpr uint8_t kPartTo1 = 7, kPartTo2 = 8, kPartTo14 = 9, kPartTo24 = 10, kPartTo48 = 11,
                         kPartTo63 = 12, kPartTo100 = 13, kPartTo3 = 14;
inline constexpr uint8_t kTimbreTo1 = 15;
// 16 to 19 change nothing.
inline constexpr uint8_t kTimbreTo12 = 20, kTimbreTo15 = 21, kTimbreTo24 = 22, kTimbreTo96 = 23,
                         kTimbreTo100 = 24, kTimbreTo16 = 25, kTimbreTo127 = 26, kTimbreTo14 = 27,
                         kTimbreTo10 = 28, kTimbreTo4 = 29, kTimbreTo30 = 30;
inline constexpr uint8_t kLast = 30;
}  // namespace kind

// Indexed by kind number; entry 0 is not a kind. The lower limit is always 0.
inline constexpr std::array<ParameterKindInfo, kind::kLast + 1> kParameterKinds = {{
    {KindArea::None, -1},  // 0: not a kind
    {KindArea::System, 3},   {KindArea::System, 7},   {KindArea::System, 16},
    {KindArea::Reserve, 32},  // 4: the partial reserve
    {KindArea::System, 100}, {KindArea::System, 127}, {KindArea::Part, 1},  // 7
    {KindArea::Part, 2},     {KindArea::Part, 14},    {KindArea::Part, 24},
    {KindArea::Part, 48},    {KindArea::Part, 63},    {KindArea::Part, 100},
    {KindArea::Part, 3},    // 14
    {KindArea::Timbre, 1},  // 15
    {KindArea::None, -1},   // 16..19
    {KindArea::None, -1},    {KindArea::None, -1},    {KindArea::None, -1},
    {KindArea::Timbre, 12},  // 20
    {KindArea::Timbre, 15},  {KindArea::Timbre, 24},  {KindArea::Timbre, 96},
    {KindArea::Timbre, 100}, {KindArea::Timbre, 16},  {KindArea::Timbre, 127},
    {KindArea::Timbre, 14},  {KindArea::Timbre, 10},  {KindArea::Timbre, 4},
    {KindArea::Timbre, 30},  // 30
}};

// Each name says its kind's limit: a kind moved in the list fails to build.
static_assert(kParameterKinds[kind::kSystemTo3].Limit == 3 &&
              kParameterKinds[kind::kSystemTo7].Limit == 7 &&
              kParameterKinds[kind::kSystemTo16].Limit == 16 &&
              kParameterKinds[kind::kReserveTo32].Limit == 32 &&
              kParameterKinds[kind::kSystemTo100].Limit == 100 &&
              kParameterKinds[kind::kSystemTo127].Limit == 127);
static_assert(
    kParameterKinds[kind::kPartTo1].Limit == 1 && kParameterKinds[kind::kPartTo2].Limit == 2 &&
    kParameterKinds[kind::kPartTo14].Limit == 14 && kParameterKinds[kind::kPartTo24].Limit == 24 &&
    kParameterKinds[kind::kPartTo48].Limit == 48 && kParameterKinds[kind::kPartTo63].Limit == 63 &&
    kParameterKinds[kind::kPartTo100].Limit == 100 && kParameterKinds[kind::kPartTo3].Limit == 3);
static_assert(kParameterKinds[kind::kTimbreTo1].Limit == 1 &&
              kParameterKinds[kind::kTimbreTo12].Limit == 12 &&
              kParameterKinds[kind::kTimbreTo15].Limit == 15 &&
              kParameterKinds[kind::kTimbreTo24].Limit == 24 &&
              kParameterKinds[kind::kTimbreTo96].Limit == 96 &&
              kParameterKinds[kind::kTimbreTo100].Limit == 100 &&
              kParameterKinds[kind::kTimbreTo16].Limit == 16 &&
              kParameterKinds[kind::kTimbreTo127].Limit == 127 &&
              kParameterKinds[kind::kTimbreTo14].Limit == 14 &&
              kParameterKinds[kind::kTimbreTo10].Limit == 10 &&
              kParameterKinds[kind::kTimbreTo4].Limit == 4 &&
              kParameterKinds[kind::kTimbreTo30].Limit == 30);
