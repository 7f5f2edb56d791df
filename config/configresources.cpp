// The resources of libtamzelcf: the product information window (template 600) and its
// picture.  Dialog coordinates are dialog units, origin at the bottom left of the parent.
#include "pm/pm.h"
#include "tamzelcfrc.h"

// The pictures, embedded from data/pictures at build time.
extern "C" const unsigned char cfpicture_product[];
extern "C" const unsigned int cfpicture_product_size;

namespace {

constexpr ULONG kPlainText = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_BOTTOM;
constexpr ULONG kEdge = WS_VISIBLE | SS_FGNDRECT;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const PMPRESPARAMDEF kProductFrame[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kProductButton[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                         {PP_BACKGROUNDCOLOR, 0x007FFF, nullptr},
                                         {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                         {0, 0, nullptr}};
const PMPRESPARAMDEF kVersionFont[] = {{PP_FONTNAMESIZE, 0, "11.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kNoticeFont[] = {{PP_FONTNAMESIZE, 0, "7.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kShadowEdge[] = {{PP_FOREGROUNDCOLOR, 0x0969B8, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kLightEdge[] = {{PP_FOREGROUNDCOLOR, 0xCCFAFF, nullptr}, {0, 0, nullptr}};

// The picture static covers the whole window and holds every other control, so that the
// texts stand on the picture.  The texts are drawn by the transparent static subclass.
const PMDLGITEM kProductInfoItems[] = {
    {0, WC_FRAME, ID_PRODUCTINFO, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, "Product Information",
     0, 0, 255, 136, kProductFrame, nullptr, 0},
    {1, WC_STATIC, IDC_PRODINFO_PICTURE, WS_VISIBLE | SS_TEXT, "", 0, 0, 255, 136, nullptr, nullptr,
     0},
    {2, WC_BUTTON, DID_OK, kButton | WS_GROUP | BS_DEFAULT, "I Agree", 146, 8, 50, 15,
     kProductButton, nullptr, 0},
    {2, WC_BUTTON, DID_CANCEL, kButton, "I Disagree", 199, 8, 50, 15, kProductButton, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_VERSION, kPlainText, "Version: C 2.0", 6, 40, 130, 11, kVersionFont,
     nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE1, kPlainText, "Copyright (C) the Tamzel authors.", 6, 25,
     136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE2, kPlainText, "Yours to use and share under its licence.", 6,
     17, 136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE3, kPlainText, "It comes with NO WARRANTY of any kind.", 6, 9,
     136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_RIGHT, kEdge, "", 254, 0, 1, 136, kShadowEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_BOTTOM, kEdge, "", 0, 0, 255, 1, kShadowEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_LEFT, kEdge, "", 0, 0, 1, 136, kLightEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_TOP, kEdge, "", 0, 135, 255, 1, kLightEdge, nullptr, 0},
};

const PMDLGTEMPLATE kDialogs[] = {
    {ID_PRODUCTINFO, kProductInfoItems, sizeof kProductInfoItems / sizeof kProductInfoItems[0]},
};

const PMBITMAPDEF kBitmaps[] = {
    {ID_BMP_PRODUCT, cfpicture_product, cfpicture_product_size},
};

const PMRESOURCES kResources = {
    kDialogs, sizeof kDialogs / sizeof kDialogs[0], nullptr, 0, nullptr, 0,
    kBitmaps, sizeof kBitmaps / sizeof kBitmaps[0], nullptr, 0, nullptr, 0};

}  // namespace

PM_DEFINE_MODULE_RESOURCES("tamzelcf", kResources)
