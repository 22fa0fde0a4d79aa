#pragma once

// The outcome of a save whose client lost its reply, or was told that it is unknown. A client may send a request key
// with a save (the request's "requestKey"); the save's own transaction then keeps it in xt_saveoutcome with the
// operator, so that it is there exactly when the save's changes are. Asked later (XT_SaveOutcome), the server answers
// whether the key is there; a key not there is written down as not stored, in a transaction that waits for a save
// of that key still committing, and a save that comes after it with that key fails: the answer holds for good.
// Kept for a day and the last keepPerOperator keys of each operator.

#include <QString>

class Database;
class TServerMethods1;

namespace SaveOutcomes {
inline constexpr int keepPerOperator = 500;
inline constexpr int keepHours = 24;

// In the save's transaction, just before it commits: the key of the session's running request, once per request.
void record(TServerMethods1 &session, Database &db);
// After the save's commit: the rows past the time and the count of the session's operator go.
void committed(TServerMethods1 &session, Database &db);
// Whether the save of `key` by operator `staffId` was stored; when nothing is known of it, it is written down as
// not stored first. Runs a transaction of its own on `db`; throws DatabaseError.
bool stored(Database &db, int staffId, const QString &key);
}
