object Form1: TForm1
  Left = 326
  Top = 184
  BorderIcons = [biSystemMenu]
  Caption = #31777#26131#12473#12488#12483#12503#12454#12457#12483#12481
  ClientHeight = 113
  ClientWidth = 284
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = #65325#65331' '#12468#12471#12483#12463
  Font.Style = []
  HorzScrollBar.Visible = False
  OldCreateOrder = False
  Position = poMainFormCenter
  Scaled = False
  VertScrollBar.Visible = False
  PixelsPerInch = 96
  TextHeight = 12
  object Button1: TButton
    Left = 44
    Top = 24
    Width = 75
    Height = 25
    Caption = #12473#12479#12540#12488
    TabOrder = 0
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 44
    Top = 56
    Width = 75
    Height = 25
    Caption = #12473#12488#12483#12503
    TabOrder = 1
    OnClick = Button2Click
  end
  object Panel1: TPanel
    Left = 140
    Top = 24
    Width = 105
    Height = 25
    Alignment = taRightJustify
    BevelKind = bkTile
    Caption = 'Panel1'
    Color = clWhite
    ParentBackground = False
    TabOrder = 2
  end
end
