// Action codes of the device side's numbered-action interface. The channel helper (1101..1502)
// and the ad helper (2000, 2100) number their own actions in the same space.
#pragma once

namespace mossbay::QZUtils {

// The send functions in qz_utils.cpp pass these numbers to the device side unchanged, as 32-bit
// integers. Renumbering one here alone would ask the other side for a different action. The
// compiler does not notice two names with the same value, so a new code has to be checked against
// this list and against the helpers' numbers.
inline constexpr int ACTION_VOID_OPENURL = 1;
inline constexpr int ACTION_VOID_SENDMAIL = 2;
// When a code is sent with CallAction_Void_Callback, the stored handler later gets the tag and the
// value but not this number. Questions that share one handler therefore need different tags.
inline constexpr int ACTION_VOID_CALLBACK_DIALOG_YESNO = 3;
// A code sent through CallAction_Retstr is answered by the return value, which may be null. That
// path does not touch the pending handler, so it can be used while another answer is awaited.
inline constexpr int ACTION_RETSTR_GET_ALBUM_PATH = 5;
inline constexpr int ACTION_VOID_CALLBACK_DIALOG_OK = 7;
inline constexpr int ACTION_VOID_UPLOAD_PHOTO_FACEBOOK = 8;
// The numbering has gaps, as here between 8 and 12. A gap says nothing about whether the device
// side uses the number.
inline constexpr int _ACTION_VOID_SHOW_ADS = 12;
inline constexpr int _ACTION_VOID_HIDE_ADS = 13;
inline constexpr int ACTION_VOID_CONFIRM_QUIT = 16;
inline constexpr int ACTION_VOID_RESCAN_MEDIA_FILE = 17;
inline constexpr int ACTION_RETSTR_GET_THISAPP_VERSION_NAME = 18;
inline constexpr int _ACTION_VOID_MOREGAME_SHOW_BUTTON = 19;
inline constexpr int _ACTION_VOID_MOREGAME_HIDE_BUTTON = 20;
inline constexpr int _ACTION_VOID_MOREGAME_UPDATE = 21;
inline constexpr int _ACTION_VOID_RATE_CHECK_ONSTARTUP = 22;
inline constexpr int _ACTION_VOID_RATE_PROMPT = 23;
inline constexpr int _ACTION_VOID_MOREGAME_SHOW_DIALOG = 25;
inline constexpr int ACTION_VOID_AWARD_SHOW_DIALOG = 29;
// A code that comes back stands as decimal text in the third field of the answer, here "30".
// HandleActionCallback is asked first, and the pending handler gets the answer only when that
// returns false.
inline constexpr int _ACTION_VOID_CALLBACK_ARCAMERA = 30;
inline constexpr int ACTION_VOID_CHARTBOOST = 31;
inline constexpr int ACTION_RETSTR_GET_DEVICE_TYPE = 33;
inline constexpr int ACTION_IOS_SAVEPHOTO_TO_ALBUM = 34;
inline constexpr int _ACTION_RETSTR_ADS_VISIBLE = 36;
// Sent by GetTemporaryFolderPath, which adds a "/" to a non-empty answer that lacks one: "/x/tmp"
// becomes "/x/tmp/".
inline constexpr int ACTION_RETSTR_TEMPORARY_PATH = 40;
inline constexpr int _ACTION_VOID_PREPARE_ADS_FULLSCREEN = 41;
inline constexpr int _ACTION_VOID_SHOW_ADS_FULLSCREEN = 42;
inline constexpr int ACTION_VOID_UMENG = 43;
inline constexpr int _ACTION_VOID_LOCAL_NOTIFI_CLEARALL = 49;
inline constexpr int ACTION_VOID_ADCOLONY_PLAY_VIDEO = 51;
inline constexpr int ACTION_RETSTR_ADCOLONY_IS_READY = 52;
inline constexpr int _ACTION_VOID_CALLBACK_ADCOLONY_REWARD = 53;
inline constexpr int _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_START = 54;
inline constexpr int _ACTION_VOID_CALLBACK_ADCOLONY_VIDEO_STOP = 55;
// Native_Callback deals with this code itself and turns the answer into a broadcast, so neither
// HandleActionCallback nor the pending handler sees it. The tag is not used, but it must still be
// a valid number or the answer is dropped.
inline constexpr int _ACTION_BACK_WITH_NOTIFICATION = 56;
inline constexpr int _ACTION_RETSTR_ADS_REALLY_VISIBLE = 57;
inline constexpr int _ACTION_VOID_GAMECENTER_LOGIN = 58;
inline constexpr int _ACTION_VOID_GAMECENTER_SHOW_LEADERBOARD = 59;
inline constexpr int _ACTION_VOID_GAMECENTER_SHOW_ACHIEVEMENT = 60;
inline constexpr int _ACTION_VOID_GAMECENTER_SUBMIT_SCORE = 61;
inline constexpr int _ACTION_VOID_GAMECENTER_SUBMIT_ACHIEVEMENT = 62;
inline constexpr int _ACTION_VOID_FORPARENTS_SHOW_DIALOG = 63;
inline constexpr int _ACTION_RETSTR_CHECK_NETWORK_AVAILABLE = 64;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_SHOW = 68;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_CLOSE = 69;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_SELECTED = 70;
inline constexpr int _ACTION_RETSTR_GET_ANDROID_PACKAGENAME = 73;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_BUTTON_CLICKED = 74;
inline constexpr int _ACTION_RETSTR_GET_PLATFORM_STORE_NAME = 78;
inline constexpr int _ACTION_RETSTR_GET_MOREGAME_ENABLED = 79;
inline constexpr int _ACTION_VOID_CALLBACK_CB_SHOWPARENTCONTROL = 81;
inline constexpr int _ACTION_VOID_CB_PARENTCONTROL_RESULT = 82;
inline constexpr int _ACTION_VOID_MOREGAME_DIALOG_SET_CLICK_CALLBACK = 83;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_DIALOG_CLICKED = 84;
inline constexpr int _ACTION_VOID_MOREGAME_DIALOG_CLICK_CONTINUE = 85;
inline constexpr int _ACTION_VOID_RATE_SET_CLICK_CALLBACK = 86;
inline constexpr int _ACTION_VOID_CALLBACK_RATE_CLICKED = 87;
inline constexpr int _ACTION_VOID_RATE_DO_RATING = 88;
inline constexpr int _ACTION_VOID_CALLBACK_OFFERWALL = 91;
inline constexpr int _ACTION_VOID_SHOW_OFFERWALL = 92;
inline constexpr int _ACTION_RETSTR_IS_OFFERWALL_READY = 93;
inline constexpr int _ACTION_VOID_CALLBACK_PAUSE_SOUND = 94;
inline constexpr int _ACTION_VOID_CALLBACK_RESUME_SOUND = 95;
inline constexpr int _ACTION_VOID_CHECK_OFFERWALL_REWARD = 96;
inline constexpr int _ACTION_RETSTR_GET_ADS_REAL_SIZE = 102;
inline constexpr int _ACTION_RETSTR_CHECK_WIFI_AVAILABLE = 104;
inline constexpr int ACTION_RETSTR_GET_IDFA_ORIGINAL = 105;
inline constexpr int _ACTION_RETSTR_GET_DEVICE_OS_FULLNAME = 106;
inline constexpr int _ACTION_RETSTR_GET_ANALYTICS_STYLE_DEVICE = 107;
inline constexpr int ACTION_RETSTR_GET_IDFV_ORIGINAL = 112;
inline constexpr int _ACTION_VOID_SHOW_HUAWEI_SIGNIN_BUTTON = 115;
inline constexpr int _ACTION_VOID_HIDE_HUAWEI_SIGNIN_BUTTON = 116;
inline constexpr int ACTION_RETSTR_INTERSTITIAL_READY = 118;
inline constexpr int _ACTION_VOID_CALLBACK_INTERSTITIAL_START = 119;
inline constexpr int _ACTION_VOID_CALLBACK_INTERSTITIAL_STOP = 120;
inline constexpr int _ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL = 121;
inline constexpr int _ACTION_VOID_CALLBACK_ADS_CLICK = 122;
inline constexpr int ACTION_VOID_REGISTER_NOFITIFCATION = 123;
inline constexpr int _ACTION_RETSTR_GET_ORVEL_CHANNEL_NAME = 126;
inline constexpr int _ACTION_VOID_CALLBACK_SHOW_GDPR_DIALOG = 131;
inline constexpr int _ACTION_VOID_GDPR_AD_STATUS = 132;
inline constexpr int _ACTION_RETSTR_LOCALE_COUNTRY_CODE = 134;
inline constexpr int _ACTION_RETSTR_ORVEL_ANDROID_NATIVE_VERSION = 136;
inline constexpr int _ACTION_VOID_SHOW_FEEDLIST = 139;
inline constexpr int _ACTION_VOID_HIDE_FEEDLIST = 140;
inline constexpr int _ACTION_VOID_CALLBACK_FEEDLIST_SHOW = 141;
inline constexpr int _ACTION_VOID_CALLBACK_FEEDLIST_HIDE = 142;
inline constexpr int _ACTION_VOID_USE_REPLACEMENT_INTERSTITIAL = 143;
inline constexpr int _ACTION_VOID_CALLBACK_MOREGAME_DATA_READY = 144;
inline constexpr int _ACTION_VOID_MOREGAME_BUTTON_SHOW = 145;
inline constexpr int _ACTION_VOID_MOREGAME_BUTTON_CLICK = 146;
// This name has neither VOID nor RETSTR in it, like codes 34 and 56, so it does not show which
// send function fits.
inline constexpr int _ACTION_GET_PRAISE_REWARD_PARAMS = 148;
// From here the values jump to 999 and then to 6000, which keeps them clear of the channel
// helper's 1101..1502 and the ad helper's 2000 and 2100.
inline constexpr int ACTION_VOID_CALLBACK_SHARE_RESULT = 999;
inline constexpr int _ACTION_RETSTR_HAS_PERMISSION = 6000;
inline constexpr int _ACTION_VOID_REQUEST_PERMISSION = 6001;
inline constexpr int _ACTION_VOID_CALLBACK_REQUEST_PERMISSION = 6002;

// Answers of the device-orientation question.
inline constexpr const char* DEVICE_ORIENTATION_UNKNOWN = "0";
// The answers are digits held as text, so they are compared as strings. "0" is an answer of its
// own, different from an empty or null one.
inline constexpr const char* DEVICE_ORIENTATION_FACEUP = "1";
inline constexpr const char* DEVICE_ORIENTATION_FACEDOWN = "2";
inline constexpr const char* DEVICE_ORIENTATION_LandscapeLeft = "3";
inline constexpr const char* DEVICE_ORIENTATION_LandscapeRight = "4";
inline constexpr const char* DEVICE_ORIENTATION_Portrait = "5";
inline constexpr const char* DEVICE_ORIENTATION_PortraitUpsideDown = "6";

// Answers of yes/no questions.
inline constexpr const char* ACTION_RESULT_YES = "Y";
// These are character pointers, so == between two of them compares addresses; one side has to be a
// std::string or string_view to compare the text. An optional answer that is null equals neither
// "Y" nor "N", so a test for "not N" would also accept a call that gave no answer.
inline constexpr const char* ACTION_RESULT_NO = "N";
inline constexpr const char* ACTION_RESULT_OK = "O";

}  // namespace mossbay::QZUtils
