; Orvelin's Turkish installer: per user, no administrator rights. The program goes to the
; user's own program folder; the shortcuts start it in Documents\Orvelin, where it makes its
; Ciktilar folder (the workbook and the reports). The uninstaller leaves that folder alone.
; makensis -DVERSION=0.1 -DSTAGE=<folder with orvelin.exe> -DOUTFILE=<installer> orvelin.nsi

; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit half).
Target amd64-unicode
!include "MUI2.nsh"

!ifndef VERSION
  !error "VERSION is not given"
!endif

Name "Orvelin"
OutFile "${OUTFILE}"
; Never "SetShellVarContext all": everything stays in this user's folders, so the parents'
; addresses in the workbook are not in a folder that every account can read.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Orvelin"
InstallDirRegKey HKCU "Software\Orvelin" "InstallDir"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1055 "ProductName" "Orvelin"
VIAddVersionKey /LANG=1055 "FileDescription" "Orvelin Kurulumu"
VIAddVersionKey /LANG=1055 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1055 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1055 "LegalCopyright" "Orvelin"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvelin"
!define MUI_ICON "orvelin.ico"
!define MUI_UNICON "orvelin.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\lisanslar\Orvelin.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

Section "Orvelin (gerekli)" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Kaldir.exe"
  WriteRegStr HKCU "Software\Orvelin" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Orvelin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Orvelin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvelin.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Kaldir.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Kaldir.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; The working folder of the shortcuts: the program writes Ciktilar there.
  CreateDirectory "$DOCUMENTS\Orvelin"
  SetOutPath "$DOCUMENTS\Orvelin"
  CreateShortCut "$SMPROGRAMS\Orvelin.lnk" "$INSTDIR\orvelin.exe" "" "$INSTDIR\orvelin.exe" 0
SectionEnd

Section /o "Masaüstü kısayolu" SecDesktop
  SetOutPath "$DOCUMENTS\Orvelin"
  CreateShortCut "$DESKTOP\Orvelin.lnk" "$INSTDIR\orvelin.exe" "" "$INSTDIR\orvelin.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Program, raporların yazı tipleri ve lisans metinleri."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "Masaüstüne bir Orvelin kısayolu koyar."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function StartProgram
  SetOutPath "$DOCUMENTS\Orvelin"
  Exec '"$INSTDIR\orvelin.exe"'
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Orvelin.lnk"
  Delete "$DESKTOP\Orvelin.lnk"
  ; Only what the installer put there, by name, whatever folder the teacher chose:
  ; Documents\Orvelin\Ciktilar (the workbook and the reports) stays.
  Delete "$INSTDIR\orvelin.exe"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\font"
  RMDir /r "$INSTDIR\lisanslar"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\Kaldir.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Orvelin"
SectionEnd
