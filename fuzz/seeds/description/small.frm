# A small window with a control of each kind and two menus, for the reader's fuzzer.
Begin Description
    Identifier1    = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F
    Identifier2    = 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F
    TypeIdentifier = 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F
End
Begin Window W
    Caption     = "Año"
    ClientPlace = 15, 30, 4500, 3000
    Opaque24    = "Form1"
End
Begin CommandButton B
    Caption  = "&Sí"
    Place    = 0, 0, 1200, 375
    Visible  = False
    TabIndex = 1
End
Begin Label L
    Font      = "Arial", 8.25, 400, 0, 2
    Caption   = "5 €"
    AutoSize  = True
    Alignment = 2
End
Begin PictureBox P
    Picture = "tiny.bmp"
End
Begin TextBox T
    BackColour = 0x0080FFFF
    MultiLine  = True
End
Begin Menu M
    Caption   = "Menú"
    OpensList = True
    Begin Menu I
        Caption = "Ítem"
    End
End
