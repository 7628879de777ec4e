// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelane/form1.h"
#include "orvelane/media/film_reader.h"

// What a film gives the form: its running time and the sum of its audio streams' bitrates. Every
// program that reads a film puts it into the form's fields through here.
namespace orvelane::ui {

// What the window says when it is given something that is no local file.
std::string notALocalFile(const std::string& name);

// Writes the film's running time into mHour, mMinute and mSecond and its audio into
// audioBitrate, each as a program-made change of that field, so the fields are normalised and
// the result computed as when the user types. Returns what the user must be told: a film that
// cannot be used changes no field; a film whose audio cannot be read gives its running time only.
// A cancelled read changes nothing and says nothing.
std::vector<std::string> putFilmIntoForm(TForm1& form, const std::string& path,
                                         const media::FilmReading& reading);
// Several films as one: their running times summed and their audio weighted by time, as
// orvelane-calc plans them. One film that cannot be used, or a sum the fields cannot hold,
// changes nothing. A reading for each film, in turn; a film after one that could not be read may
// be a cancelled reading, never looked at.
std::vector<std::string> putFilmsIntoForm(TForm1& form, const std::vector<std::string>& paths,
                                          const std::vector<media::FilmReading>& readings);

}  // namespace orvelane::ui
