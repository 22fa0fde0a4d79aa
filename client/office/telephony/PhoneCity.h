#pragma once

#include <QString>

// The city of a caller's number from phone.db (table TelCode: code an area code, num a seven-digit mobile prefix,
// city): an area code of the number's first three or four characters, else a mobile prefix of its characters 1 to
// 7 or 2 to 8 (a mobile number dialled with a leading 0); "未知" when none matches, the number is empty or phone.db
// cannot be read.
QString LookupPhoneCity(const QString &number);
// The phone.db the desk reads: beside the program, else in an installed data folder, else in the local folder.
QString phoneDbPath();
