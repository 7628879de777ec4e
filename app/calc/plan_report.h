// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "orvelane/plan/disc_plan.h"

namespace orvelane::calc {

// One disc's films and their plan.
struct DiscReport {
  std::span<const plan::PlanFilm> films;
  const plan::DiscPlan& plan;
};

// A row for each film (what it gave, its credits, its planned size), then the calculation over
// them all, then the total against the disc, then each film's picture at the plan's bitrate.
std::string explainDisc(const DiscReport& disc, const plan::PlanValues& values);
std::string jsonDisc(const DiscReport& disc, std::optional<plan::Container> container);

// The discs in turn, numbered from 1.
std::string explainDiscs(std::span<const DiscReport> discs, const plan::PlanValues& values);
std::string jsonDiscs(std::span<const DiscReport> discs, std::optional<plan::Container> container);
// A line per disc: its number, its bitrate and its films, separated by tabs.
std::string discLines(std::span<const DiscReport> discs);

}  // namespace orvelane::calc
