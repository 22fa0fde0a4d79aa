#pragma once

class CallPoll;
class PhoneDevice;
class QWidget;

// The telephone part of the main window: the commands "OpenPhoneDevice" (read the settings, open the device, show
// its ready text in status panel 1), "TelephonePoll" (one tick of the poll) and "TelephoneSettings" (来电设置), and
// the forms 来电处理 and 电话查询; the poll opens 来电受理 itself.
void registerTelephonyForms();

// The main window's device and poll, made on first use from `[Device] Driver`.
PhoneDevice &phoneDeviceOf(QWidget *mainWindow);
CallPoll &callPollOf(QWidget *mainWindow);
