; Quodlin free firmware: the console. Text output on the 32 x 16 screen at $4000-$41FF,
; the cursor blinking on the timer, the keyboard matrix scan behind the
; keyboard routine at $F886, line input with editing, and the line buffer that formats
; dump lines for the screen and the printer.
;
; Screen cells hold the 6847's character codes the way the machines' ROMs write them:
; ASCII $20-$3F as $60-$7F and $40-$5F as they are (bit 6 set: dark on light), lower case
; $60-$7F as $00-$1F (the same glyphs shown light on dark). A blank cell is $60.

; ---------------------------------------------------------------------------------------
; PUTCH: shows the character in A at the cursor and moves the cursor on.
;   13 (CR) goes to the start of the next line, 8 moves back one cell and blanks it, 12
;   clears the screen; other codes below $20 are ignored. Going past the last column or
;   the last line clears the new line, scrolling the screen up when needed, so the cursor
;   always stands on a blank cell with blanks after it.
; Entry: A = character. Exit: everything kept. The cursor must be off (CURSOFF).
        code
PUTCH   pshx
        pshb
        psha
        ldx CURPOS
        cmpa #13
        beq .cr
        cmpa #8
        beq .bs
        cmpa #12
        beq .cls
        cmpa #' '
        bcs .done               ; other control characters
        cmpa #$60
        bcc .lower
        cmpa #$40
        bcc .store              ; $40-$5F as they are
        adda #$40               ; $20-$3F: glyphs $20-$3F, bit 6 set
        bra .store
.lower  suba #$60               ; $60-$7F: glyphs $00-$1F, bit 6 clear
.store  staa 0,x
        inx
        stx CURPOS
        ldab CURPOS+1
        andb #$1F
        bne .done               ; still on the same line
        jsr LINEAT              ; X = start of the next line
        bra .done
.cr     ldd CURPOS
        orab #$1F
        addd #1                 ; D = start of the next line
        pshb
        psha
        pulx
        jsr LINEAT
        bra .done
.bs     cpx #SCREEN
        beq .done
        dex
        ldaa #BLANK
        staa 0,x
        stx CURPOS
        bra .done
.cls    jsr CLS
.done   pula
        pulb
        pulx
        rts

; LINEAT: makes the line that starts at X the cursor's line: when X is past the screen
; the screen scrolls up one line first; the line is cleared and the cursor put at its start.
; Entry: X = start of a line, $4000-$4200. Uses A, B, X.
        code
LINEAT  cpx #SCREND
        bcs .1
        jsr SCROLL              ; X = start of the last line
.1      stx CURPOS
        ldaa #BLANK
        ldab #32
.2      staa 0,x
        inx
        decb
        bne .2
        rts

; SCROLL: moves lines 1-15 of the screen up one line. Exit: X = $41E0, the last line's
; start (left as it was; LINEAT clears it). Uses A, X.
        code
SCROLL  ldx #SCREEN
.1      ldaa 32,x
        staa 0,x
        inx
        cpx #SCREND-32
        bne .1
        rts

; CLS: blanks the whole screen and puts the cursor at the top left. Uses A, X.
        code
CLS     ldx #SCREEN
        ldaa #BLANK
.1      staa 0,x
        inx
        cpx #SCREND
        bne .1
        ldx #SCREEN
        stx CURPOS
        rts

; CRIFNEED: starts a new line unless the cursor is at the start of one. Uses A.
        code
CRIFNEED ldaa CURPOS+1
        anda #$1F
        beq .1
        ldaa #13
        jmp PUTCH
.1      rts

; PUTSTR: shows the string at X, ended by 0. Exit: X past the 0. Uses A, X.
        code
PUTSTR  ldaa 0,x
        inx
        tsta
        beq .1
        jsr PUTCH
        bra PUTSTR
.1      rts

; PUTMSG: shows one of the firmware's two-language texts in the current language.
; Entry: X = address of its pair of string addresses, French first. Uses A, X.
        code
PUTMSG  tst LAYOUT
        bne .1
        ldx 2,x                 ; English
        bra PUTSTR
.1      ldx 0,x                 ; French
        bra PUTSTR

; ---------------------------------------------------------------------------------------
; The cursor. It stands on the blank cell at CURPOS; while the monitor waits for a key,
; CURTICK swaps that cell between BLANK and CURBLK every BLINKN overflows of the timer's
; counter (a little under half a second at 890 kHz). It polls the overflow flag, so the
; blink needs no interrupt: it works alike with and without the emulator's periodic
; interrupt, which the real machines do not have.

; CURSON: shows the cursor at once and lets it blink. Keeps A, B, X.
        code
CURSON  psha
        pshx
        ldaa #BLINKN
        staa BLINK
        ldx CURPOS
        ldaa #CURBLK
        staa 0,x
        staa CURON
        pulx
        pula
        rts

; CURSOFF: stops the blinking and blanks the cursor's cell. Keeps A, B, X.
        code
CURSOFF psha
        pshx
        clr CURON               ; CURTICK leaves the cell alone from now on
        ldx CURPOS
        ldaa #BLANK
        staa 0,x
        pulx
        pula
        rts

; CURTICK: one look at the timer for the blinking cursor: when the cursor is shown and the
;   counter has overflowed since the last look (TOF), clears the flag and counts BLINK
;   down; at 0 swaps the cursor's cell and starts BLINK again. Keeps A, B, X.
        code
CURTICK psha
        tst CURON
        beq .1
        ldaa TCSR
        anda #TOF
        beq .1
        ldaa TCNTHI             ; reading the counter after TCSR clears TOF
        dec BLINK
        bne .1
        ldaa #BLINKN
        staa BLINK
        pshx
        ldx CURPOS
        ldaa #BLANK
        cmpa 0,x
        bne .2                  ; the block is shown: blank it
        ldaa #CURBLK
.2      staa 0,x
        pulx
.1      pula
        rts

; ---------------------------------------------------------------------------------------
; GETLIN: reads a line from the keyboard into INBUF, echoing it, with the blinking cursor.
;   Enter ends the line; Break drops it; the left-arrow key rubs out the last character.
;   Letters are stored and shown in upper case; at most MAXIN characters are taken.
; Exit: C = 0 and INBUF holds the line ended by 0, or C = 1 after Break. The cursor is off
;   and on a new line. Uses A, B, X.
        code
GETLIN  clrb                    ; B = characters in the line
.wait   jsr CURSON
.key    jsr CURTICK             ; the cursor blinks while no key comes
        jsr KEYIN               ; A = character, 0 (and Z) when none
        beq .key
        jsr CURSOFF
        cmpa #13
        beq .enter
        cmpa #3
        beq .break
        cmpa #8
        beq .erase
        cmpa #' '
        bcs .wait               ; other control characters
        cmpb #MAXIN
        bcc .wait               ; the line is full
        cmpa #'a'
        bcs .1
        cmpa #'z'+1
        bcc .1
        suba #$20               ; upper case
.1      ldx #INBUF
        abx
        staa 0,x
        incb
        jsr PUTCH
        bra .wait
.erase  tstb
        beq .wait
        decb
        jsr PUTCH               ; A = 8: back one cell
        bra .wait
.enter  ldx #INBUF
        abx
        clr 0,x
        jsr PUTCH               ; A = 13
        clc
        rts
.break  ldaa #13
        jsr PUTCH
        sec
        rts

; ---------------------------------------------------------------------------------------
; KSCAN: the body of the keyboard routine (called from $F888, after KEYIN saved X and B).
;   Reads the whole matrix: each column is selected by a 0 bit written to port 1 ($02)
;   and $BFFF then reads its rows, a 0 bit for a key down (row 6 is also seen on port 2).
;   A key is returned once, when it goes down; Shift gives the key's second sign. Keys
;   that give no character (Shift, Ctrl, three arrows) never count as a key press.
; Exit: A = the character of a key that went down since the last scan, else 0. KEYWRK =
;   the code of the key returned. Uses A, B, X (KEYIN restores B and X).
        code
KSCAN   ldx #KBNOW
        ldab #$FE               ; column 0 selected
.scan   stab P1DATA
        ldaa KBROWS
        coma                    ; 1 = key down
        anda #$7F               ; rows 0-6
        staa 0,x
        inx
        sec
        rolb                    ; next column; C = 0 after column 7
        bcs .scan
        ldaa #$FF
        staa P1DATA             ; no column selected
        clr KFOUND
        ldx #KBNOW
        clrb                    ; B = code of the key in row 0 of this column = column
.col    ldaa 8,x                ; KBOLD: down at the last scan
        coma
        anda 0,x                ; A = keys of this column that just went down, bit = row
        pshb
        bra .test
.row    lsra
        bcc .next
        psha
        jsr KCHAR               ; A = its character
        tsta
        beq .none
        tst KFOUND
        bne .none               ; one key a scan
        staa KFOUND
        stab KEYWRK
.none   pula
.next   addb #8                 ; the same column, one row down
.test   tsta
        bne .row
        pulb
        inx
        incb
        cmpb #8
        bne .col
        ldx #KBNOW              ; what is down now is what was down before the next scan
.copy   ldaa 0,x
        staa 8,x
        inx
        cpx #KBNOW+8
        bne .copy
        ldaa KFOUND
        rts

; KCHAR: the character of one key, from the key table of the current layout, shifted
;   when Shift (row 6, column 7) is down.
; Entry: B = key code, row * 8 + column, 0-55. Exit: A = character, 0 for none. Keeps B, X.
        code
KCHAR   pshx
        pshb
        ldx #MC10KEYS
        tst LAYOUT
        beq .1
        ldx #ALICEKEYS
.1      aslb                    ; two bytes a key: plain, with Shift
        ldaa KBNOW+7
        anda #$40
        beq .2
        incb
.2      abx
        ldaa 0,x
        pulb
        pulx
        rts

; ---------------------------------------------------------------------------------------
; The line buffer. A line is built in LINBUF (at most LINMAX characters, always ended by
; 0) and then shown with LBSHOW or printed with PRTSTR.

; LBINIT: empties LINBUF. Keeps A, B, X.
        code
LBINIT  pshx
        ldx #LINBUF
        stx LBPOS
        clr 0,x
        pulx
        rts

; LBCHR: appends the character in A (dropped when the line is full). Keeps A, B, X.
        code
LBCHR   pshx
        ldx LBPOS
        cpx #LINBUF+LINMAX
        beq .1
        staa 0,x
        clr 1,x
        inx
        stx LBPOS
.1      pulx
        rts

; LBCHRP: appends A, or "." when A is not a printable character ($20-$7E). Keeps B, X.
        code
LBCHRP  cmpa #' '
        bcs .1
        cmpa #$7F
        bcs LBCHR
.1      ldaa #'.'
        bra LBCHR

; LBSPC: appends a space. Keeps B, X.
        code
LBSPC   ldaa #' '
        bra LBCHR

; LBHEX2: appends A as two hex digits. Keeps A, B, X.
        code
LBHEX2  psha
        lsra
        lsra
        lsra
        lsra
        bsr .nib
        pula
        psha
        anda #$0F
        bsr .nib
        pula
        rts
.nib    adda #'0'
        cmpa #'9'+1
        bcs .1
        adda #'A'-'9'-1
.1      bra LBCHR

; LBHEX4: appends D as four hex digits. Exit: A = B. Keeps B, X.
        code
LBHEX4  bsr LBHEX2
        tba
        bra LBHEX2

; LBDEC: appends A as a decimal number, 0-255, without leading zeros. Uses A, B, TMP.
        code
LBDEC   clr TMP                 ; TMP = 1 once a digit was appended
        ldab #100
        bsr .digit
        ldab #10
        bsr .digit
        adda #'0'               ; the units always show
        jmp LBCHR
; .digit: appends the digit of A for the power of ten in B; A = the remainder after it.
.digit  stab TMP+1
        clrb                    ; B = the digit
.1      cmpa TMP+1
        bcs .2
        suba TMP+1
        incb
        bra .1
.2      tstb
        bne .3
        tst TMP
        beq .4                  ; a leading zero
.3      psha
        tba
        adda #'0'
        jsr LBCHR
        pula
        ldab #1
        stab TMP
.4      rts

; LBSTR: appends the string at X, ended by 0. Exit: X past the 0. Uses A, X.
        code
LBSTR   ldaa 0,x
        inx
        tsta
        beq .1
        jsr LBCHR
        bra LBSTR
.1      rts

; LBSHOW: shows LINBUF on the screen and ends the line. Uses A, X.
        code
LBSHOW  ldx #LINBUF
        jsr PUTSTR
        ldaa #13
        jmp PUTCH
