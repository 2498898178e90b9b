; The Zeltrak installer for 64-bit Windows. scripts/package-windows builds it:
;   makensis -DVERSION=x.y.z -DEXE=... -DREADME=... -DWINDOWS_DOC=... -DLICENSE=... -DPRESETS=... -DOUTFILE=... zeltrak.nsi
; /S installs and uninstalls without asking.
Unicode true
; The 32-bit stub would run the installer in the 32-bit views of the system; this one is 64-bit.
Target amd64-unicode
; The same files give the same installer, byte for byte.
SetDateSave off
SetCompressor /SOLID lzma
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zeltrak"
!define PUBLISHER "The Zeltrak developers"

Name "Zeltrak ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Zeltrak"
RequestExecutionLevel admin
LicenseData "${LICENSE}"
LicenseForceSelection checkbox
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Zeltrak"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Zeltrak ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Zeltrak"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=zeltrak.exe" "${EXE}"
  File "/oname=README.md" "${README}"
  File "/oname=WINDOWS.md" "${WINDOWS_DOC}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  ; The mapping presets, where zeltrak.exe looks for them: beside it.
  SetOutPath "$INSTDIR\presets"
  File "${PRESETS}/*.json"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Zeltrak"
  CreateShortcut "$SMPROGRAMS\Zeltrak\Zeltrak.lnk" "$INSTDIR\zeltrak.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zeltrak"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zeltrak.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\zeltrak.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\WINDOWS.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\presets\*.json"
  RMDir "$INSTDIR\presets"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Zeltrak\Zeltrak.lnk"
  RMDir "$SMPROGRAMS\Zeltrak"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
