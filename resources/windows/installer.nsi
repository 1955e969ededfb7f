; The installer of the Windows programs, made by scripts/windows --package:
;   makensis -DVERSION=1.6.1.55 -DSTAGE=<folder with the programs> -DOUTFILE=<setup.exe> installer.nsi
; Installs for the current user (no administrator rights) or for all users, adds a Start-menu
; entry, opens .cnfg and .tbsite files with the program and shows them with its icon, and takes
; exactly that away again. Silent: setup.exe /S /CurrentUser or /S /AllUsers [/D=FOLDER].
; A 64-bit installer: it runs where the program runs, and only there.
Target amd64-unicode
SetCompressor /SOLID lzma
!define PRODUCT "Токобаланс"
!define PRODUCT_KEY "Tokobalans"
!define PROJECT_CLASS "Tokobalans.Project"
!define SITE_CLASS "Tokobalans.Site"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_KEY}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${__FILEDIR__}/tokobalans.ico"
UninstallIcon "${__FILEDIR__}/tokobalans.ico"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${__FILEDIR__}/tokobalans.ico"
!define MUI_UNICON "${__FILEDIR__}/tokobalans.ico"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tokobalans.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© Разработчики программы ${PRODUCT}"

Function .onInit
    SetRegView 64
    ; A folder given with /D= wins over the install mode's default.
    StrCpy $0 $INSTDIR
    !insertmacro MULTIUSER_INIT
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
    SetOutPath "$INSTDIR"
    File "${STAGE}/tokobalans.exe"
    File "${STAGE}/tokobalans-cli.exe"
    SetOutPath "$INSTDIR\translations"
    File "${STAGE}/translations/qtbase_ru.qm"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tokobalans.exe"

    ; SHCTX is HKCU for the current user, HKLM for all users (MultiUser sets the context).
    WriteRegStr SHCTX "Software\Classes\.cnfg" "" "${PROJECT_CLASS}"
    WriteRegStr SHCTX "Software\Classes\${PROJECT_CLASS}" "" "Проект ${PRODUCT}"
    WriteRegStr SHCTX "Software\Classes\${PROJECT_CLASS}\DefaultIcon" "" '"$INSTDIR\tokobalans.exe",0'
    WriteRegStr SHCTX "Software\Classes\${PROJECT_CLASS}\shell\open\command" "" '"$INSTDIR\tokobalans.exe" "%1"'
    ; Site files (.tbsite), which the window opens as well.
    WriteRegStr SHCTX "Software\Classes\.tbsite" "" "${SITE_CLASS}"
    WriteRegStr SHCTX "Software\Classes\${SITE_CLASS}" "" "Объект ${PRODUCT}"
    WriteRegStr SHCTX "Software\Classes\${SITE_CLASS}\DefaultIcon" "" '"$INSTDIR\tokobalans.exe",0'
    WriteRegStr SHCTX "Software\Classes\${SITE_CLASS}\shell\open\command" "" '"$INSTDIR\tokobalans.exe" "%1"'

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\tokobalans.exe",0'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; The uninstaller is told which of the two installs it removes.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ; Explorer shows the new icon of .cnfg files at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\tokobalans.exe"
    Delete "$INSTDIR\tokobalans-cli.exe"
    Delete "$INSTDIR\translations\qtbase_ru.qm"
    RMDir "$INSTDIR\translations"
    Delete "$INSTDIR\uninstall.exe"
    ; Only an empty folder goes: whatever the user put there stays.
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    ; .cnfg is left alone if another program has taken it over since.
    ReadRegStr $0 SHCTX "Software\Classes\.cnfg" ""
    ${If} $0 == "${PROJECT_CLASS}"
        DeleteRegKey SHCTX "Software\Classes\.cnfg"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${PROJECT_CLASS}"
    ReadRegStr $0 SHCTX "Software\Classes\.tbsite" ""
    ${If} $0 == "${SITE_CLASS}"
        DeleteRegKey SHCTX "Software\Classes\.tbsite"
    ${EndIf}
    DeleteRegKey SHCTX "Software\Classes\${SITE_CLASS}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
