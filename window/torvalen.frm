# TORVALEN, the main window: the whole layout as the program builds it at start-up.
# torvalen_frmc encodes this file into the binary window description at build time.
#
# One object per Begin <Kind> <Name> ... End block, in object-number order: the window (0),
# its 21 controls (1-21), then the four menus with their items nested inside (22-34).
# Properties by name, in any order; the compiler stores them in ascending code order.
#   text     "..." in UTF-8, escapes \" and \\; it must fit Windows-1252
#   flag     True or False
#   place    left, top, width, height in twips (15 to a pixel)
#   colour   0x00BBGGRR
#   font     "name", points, weight [, charset [, style]]
#   bytes    hex bytes, as in 01 00 42 00
# '#' starts a comment outside a text.

Begin Description
    Identifier1    = 8F FB E5 3F 52 D6 76 01 8F 13 FE 09 BA 43 17 DD
    Identifier2    = F9 7E 13 D1 E9 1E 94 21 59 C4 D3 C3 38 5A 76 75
    TypeIdentifier = BF 47 5A 1E 77 F3 4B 47 3A 64 7C D4 91 73 BE 06
End

Begin Window TORVALEN                                   # 0
    Caption     = "TORVALEN BASICOS"
    Opaque19    = 01 00 42 00                           # kept, not read
    Opaque23    = FF FF FF FF                           # kept, not read
    Opaque24    = "Form1"                               # kept, not read
    ClientPlace = 2670, 2460, 6915, 5175                # on the screen; 178, 164, 461 x 345 px
End

# The three hidden buttons stand below the client area (5175 high), out of sight even if shown.
Begin CommandButton NOAUN                               # 1
    Caption  = "NO AUN"
    Place    = 2760, 5280, 855, 375
    Visible  = False
    TabIndex = 19
End

Begin CommandButton RESETEA                             # 2
    Caption  = "RESET"
    Place    = 360, 5280, 975, 375
    Visible  = False
    TabIndex = 18
End

Begin CommandButton MSG                                 # 3
    Caption  = "MSG"
    Place    = 1560, 5280, 975, 375
    Visible  = False
    TabIndex = 17
End

Begin PictureBox Picture1                               # 4
    Picture  = picture.bmp                              # drawn at build time, 114 x 74, 24 bits
    Place    = 5160, 120, 1455, 975
    TabIndex = 16
    Opaque1A = 01 00 42 00                              # kept, not read
End

Begin CommandButton SALIR                               # 5
    Caption  = "SALIR"
    Place    = 5640, 4320, 975, 615
    TabIndex = 15
End

Begin TextBox DIAMETRO                                  # 6
    BackColour = 0x00C0FFFF                             # #FFFFC0, pale yellow
    Place      = 2400, 4560, 855, 375
    TabIndex   = 14
End

Begin CommandButton CIRCULO                             # 7
    Caption  = "CI&RCULO"
    Place    = 360, 4560, 1575, 375
    TabIndex = 12
End

Begin TextBox ALTURA                                    # 8
    BackColour = 0x00C0FFFF
    Place      = 4200, 3720, 855, 375
    TabIndex   = 11
End

Begin TextBox BASE                                      # 9
    BackColour = 0x00C0FFFF
    Place      = 2400, 3720, 855, 375
    TabIndex   = 9
End

Begin CommandButton TRIANGULO                           # 10
    Caption  = "&TRIANGULO"
    Place    = 360, 3720, 1575, 375
    TabIndex = 7
End

Begin TextBox ANCHO                                     # 11
    BackColour = 0x00C0FFFF
    Place      = 4200, 2880, 855, 375
    TabIndex   = 6
End

Begin TextBox LARGO                                     # 12
    BackColour = 0x00C0FFFF
    Place      = 2400, 2880, 855, 375
    TabIndex   = 4
End

Begin CommandButton CUADRILATERO                        # 13
    Caption  = "CUA&DRILATERO"
    Place    = 360, 2880, 1575, 375
    TabIndex = 2
End

Begin TextBox RESULTADO                                 # 14
    BackColour = 0x0080FFFF                             # #FFFF80, light yellow
    Place      = 360, 1440, 6255, 855
    TabIndex   = 1
    MultiLine  = True
    Font       = "Times New Roman", 9.75, 400
End

# Auto-sized labels: the stored sizes are the fit of each caption in its font.
Begin Label Label7                                      # 15
    Caption   = "Medición de Sitios en metros"
    Place     = 1725, 720, 2355, 225
    TabIndex  = 20
    Alignment = 2                                       # centred
    AutoSize  = True
    Font      = "Times New Roman", 9.75, 400
End

Begin Label Label6                                      # 16
    Caption  = "DIAMETRO"
    Place    = 3360, 4680, 855, 195
    TabIndex = 13
    AutoSize = True
End

Begin Label Label5                                      # 17
    Caption  = "ALTURA"
    Place    = 5160, 3840, 645, 195
    TabIndex = 10
    AutoSize = True
End

Begin Label Label4                                      # 18
    Caption  = "BASE"
    Place    = 3360, 3840, 420, 195
    TabIndex = 8
    AutoSize = True
End

Begin Label Label3                                      # 19
    Caption  = "ANCHO"
    Place    = 5160, 3000, 570, 195
    TabIndex = 5
    AutoSize = True
End

Begin Label Label2                                      # 20
    Caption  = "LARGO"
    Place    = 3360, 3000, 555, 195
    TabIndex = 3
    AutoSize = True
End

Begin Label Label1                                      # 21
    Caption   = "Cálculo de Superficies y Perímetros"
    Place     = 1080, 360, 3585, 285
    TabIndex  = 0
    Alignment = 2                                       # centred
    AutoSize  = True
    Font      = "Times New Roman", 12, 700              # bold
End

# Menu bar, left to right. A top menu opens the list of the items nested in it.
Begin Menu Archivos                                     # 22
    Caption   = "Archivos"
    OpensList = True
    Begin Menu Salir2                                   # 23
        Caption = "E&xit"
    End
End

Begin Menu Figuras                                      # 24
    Caption   = "Figuras"
    OpensList = True
    Begin Menu Cuadrilatero2                            # 25
        Caption = "Cuadrilatero"
    End
    Begin Menu Triangulo2                               # 26
        Caption = "Triángulo"                           # accented here, not under Graficos
    End
    Begin Menu Circulo2                                 # 27
        Caption = "Circulo"
    End
End

Begin Menu Graficos                                     # 28
    Caption   = "Graficos"
    OpensList = True
    Begin Menu Cuadrilatero3                            # 29
        Caption = "Cuadrilatero"
    End
    Begin Menu Triangulo3                               # 30
        Caption = "Triangulo"
    End
    Begin Menu Circulo3                                 # 31
        Caption = "Circulo"
    End
End

Begin Menu Ayudas                                       # 32
    Caption   = "A&yudas"
    OpensList = True
    Begin Menu Manual                                   # 33
        Caption = "&Manual"
    End
    Begin Menu About                                    # 34
        Caption = "&About"
    End
End
