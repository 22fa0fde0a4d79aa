#pragma once

#include "SmsGateway.h"

class Database;

// The queue oa_sms of an account set and a gateway. Queued rows (billstate 0) go out in smsid order and are marked
// sent (1, with senddate and device) or failed (2: no mobile number, or the gateway did not take them); their
// content never changes. Received messages become rows of billstate 3.
namespace SmsQueue {
// The rows one batch takes at most.
constexpr int batchSize = 500;

// Sends at most `limit` queued rows, in one transaction; the number of rows handled.
int sendQueued(Database &db, SmsGateway &gateway, int limit = batchSize);
// Sends every queued row, a batch at a time; the number of rows handled.
int drain(Database &db, SmsGateway &gateway);
// Stores the messages the gateway received, linkman being the partner whose phone holds the number.
int storeReceived(Database &db, const QList<SmsMessage> &received);
// Eleven digits starting with 1.
bool isMobileNumber(const QString &number);
}
