// SPDX-License-Identifier: MIT
#pragma once

// The user's interrupt, noted rather than obeyed at once, so that a child is stopped and what it
// left removed before the program ends.
namespace orvelane::encoder {

// From here on, SIGINT and SIGTERM are noted rather than ending the program at once.
void noteInterrupts();
bool interrupted();
// Ends the program as the signal it was interrupted by would have.
[[noreturn]] void endAsInterrupted();

}  // namespace orvelane::encoder
