// The feed account's password in the platform's credential store: the Secret Service through
// libsecret when a session bus offers one, otherwise a store in memory for this run only.
#pragma once

#include "platform/types.h"

enum : int16_t { kKWCredentialsMemory = 0, kKWCredentialsSecretService = 1 };

// Chooses the store (again; the other calls choose on first use): the Secret Service when libsecret loads and the service answers,
// else memory. $ORRAVEL_CREDENTIALS=memory forces memory. Returns the kind chosen.
int16_t KWCredentialsOpen();
// Tests: an empty memory store from now on, whatever was chosen before.
void KWCredentialsUseMemory();
// True when a stored password outlives the process.
Boolean KWCredentialsPersistent();

// Passwords by account name (Mac Roman). fnfErr when none is stored; ioErr when the store
// refused. Nothing here logs or reports a password's text.
[[nodiscard]] OSErr KWSetPassword(ConstStr255Param account, ConstStr255Param password);
[[nodiscard]] OSErr KWGetPassword(ConstStr255Param account, Str255 password);
[[nodiscard]] OSErr KWDeletePassword(ConstStr255Param account);
