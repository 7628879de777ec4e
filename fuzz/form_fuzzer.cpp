// SPDX-License-Identifier: MIT
// Random sequences of user actions on a headless form. After each: no crash, no sanitizer report,
// only known messages, and whenever a calculation ended the action cleanly, normalised fields.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "form_invariants.h"
#include "fuzz_input.h"
#include "orvelane/testing/fakes.h"

namespace {

using namespace orvelane;

void check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "form fuzzer: %s\n", what.c_str());
  std::abort();
}

std::array<TEdit*, 10> editableFields(TForm1& form) {
  return {&form.mHour, &form.mMinute, &form.mSecond, &form.audioBitrate,  &form.diskSize,
          &form.tHour, &form.tMinute, &form.tSecond, &form.titlesBitrate, &form.overheadEdit};
}

std::array<TListBox*, 3> lists(TForm1& form) {
  return {&form.mediaTypeSelect, &form.audioBitrateSelect, &form.titlesBitrateSelect};
}

// Letters and digits the lists start with, Cyrillic included, plus any byte.
char32_t typedCharacter(fuzz::FuzzInput& input) {
  static constexpr std::array<char32_t, 12> kUseful{U'd', U'D', U'b', U'B', U'1', U'2',
                                                    U'9', U'-', U' ', U'г', U'Г', U'R'};
  const std::uint8_t choice = input.byte();
  return choice < 200 ? kUseful[choice % kUseful.size()] : static_cast<char32_t>(input.byte());
}

struct Session {
  testing::FormFixture fakes;
  TypeToFind::Clock::time_point now{};

  Session() {
    fakes.form.create();
    fakes.form.windowShown();
  }

  void act(fuzz::FuzzInput& input) {
    TForm1& form = fakes.form;
    switch (input.below(9)) {
      case 0: {  // types or replaces a field's whole text with any bytes
        TEdit* field = editableFields(form)[input.below(10)];
        field->userEdit(input.bytes(input.below(24)));
        break;
      }
      case 1: {  // pastes into the middle of a field's text
        TEdit* field = editableFields(form)[input.below(10)];
        std::string text = field->text();
        const auto at = static_cast<std::size_t>(input.below(static_cast<int>(text.size()) + 1));
        text.insert(at, input.bytes(input.below(30)));
        field->userEdit(text);
        break;
      }
      case 2: {
        TListBox* list = lists(form)[input.below(3)];
        list->userSelect(input.below(list->count() + 2) - 1);
        break;
      }
      case 3: {
        now += std::chrono::milliseconds(input.byte() * 8);
        lists(form)[input.below(3)]->userTypes(typedCharacter(input), now);
        break;
      }
      case 4:
        now += std::chrono::milliseconds(input.byte() * 8);
        lists(form)[input.below(3)]->userBackspace(now);
        break;
      case 5: {  // a close, with a write that may fail
        fakes.registry.failingWrite.reset();
        if (input.below(4) == 0) fakes.registry.failingWrite = input.below(16);
        form.close();
        fakes.registry.failingWrite.reset();
        break;
      }
      case 6:
        fakes.clipboard.unavailable = input.below(8) == 0;
        break;
      case 7:
        fakes.separator.separator = input.below(2) == 0 ? U'.' : U',';
        break;
      case 8:
        form.userClicksLabel8();
        break;
    }
  }
};

// A new start on what the session saved.
void loadSaved(const Session& saved) {
  testing::FormFixture next;
  next.registry.values = saved.fakes.registry.values;
  next.registry.keyExists = saved.fakes.registry.keyExists;
  next.form.create();
  for (const std::string& message : next.errors.messages)
    check(fuzz::isKnownMessage(message), "unknown message at load: " + message);
  // No normalisation check here: a stored empty disc size, loaded after the values that set off
  // a calculation, stays empty, since its handler does nothing for an empty field.
  check(next.registry.openKeys == 0, "a key stayed open after the load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  Session session;
  for (int step = 0; step < 64 && !input.empty(); ++step) {
    const std::size_t messagesBefore = session.fakes.errors.messages.size();
    const std::size_t copiesBefore = session.fakes.clipboard.texts.size();
    session.act(input);

    const auto& messages = session.fakes.errors.messages;
    for (std::size_t i = messagesBefore; i < messages.size(); ++i)
      check(fuzz::isKnownMessage(messages[i]), "unknown message: " + messages[i]);
    check(session.fakes.registry.openKeys == 0, "a key stayed open");
    // The last thing every handler does is a calculation, which normalises first.
    const bool calculatedCleanly =
        messages.size() == messagesBefore && session.fakes.clipboard.texts.size() > copiesBefore;
    if (calculatedCleanly)
      check(fuzz::normalisationFault(session.fakes.form).empty(),
            fuzz::normalisationFault(session.fakes.form));
  }
  loadSaved(session);
  return 0;
}
