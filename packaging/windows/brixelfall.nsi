; The game's installer for Windows, compiled with NSIS by the Windows build
; (cmake/windows_pack.cmake), which defines VERSION, FILE_VERSION (four
; numbers), OUTFILE and the two lists of files it staged: INSTALL_FILES
; (File lines) and REMOVE_FILES (Delete and RMDir lines).
;
; It installs for all users into Program Files (the default for an
; administrator) or for the current user alone into the user's own programs
; folder (%LOCALAPPDATA%\Programs), as chosen on its first page or with
; /AllUsers or /CurrentUser; /S installs silently, /D=FOLDER picks the folder.
; It makes a Start-menu shortcut, Brixelfall, and registers the uninstaller
; in Apps & features (uninstall.exe, silent with /S too).
;
; The shortcut starts brixelfall-launcher.exe, which makes the player's
; folder %APPDATA%\Brixelfall when it is missing and starts the game there,
; where it keeps its high-score table, vorpel.dat. The uninstaller removes
; what the installer put in place, never the players' folders, so the
; tables stay.
; A 64-bit installer for a 64-bit game: it runs where the game runs, sees
; the 64-bit Program Files and registry, and needs no 32-bit subsystem.
Target amd64-unicode
SetCompressor /SOLID lzma
!define APP Brixelfall
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_FUNCTION InstallModeChosen
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey ProductName "${APP}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${APP} ${VERSION} Setup"
VIAddVersionKey LegalCopyright "The ${APP} developers"

!define MUI_ABORTWARNING
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; A later install of the same kind goes where the earlier one went.
Function InstallModeChosen
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Section
  !include "${INSTALL_FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\brixelfall-launcher.exe" "" "$INSTDIR\brixelfall.exe" 0 \
    SW_SHOWNORMAL "" "Play ${APP}, a falling-block puzzle game"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "The ${APP} developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\brixelfall.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; The uninstaller takes the install it belongs to: the one whose folder it
; is in, for all users or for the current user, whatever the default.
Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${ElseIf} $1 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

Section Uninstall
  Delete "$SMPROGRAMS\${APP}.lnk"
  !include "${REMOVE_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: whatever else is in the folder is a player's, and stays.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
