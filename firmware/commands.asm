; Quodlin free firmware: the monitor's command loop, the command-line parser and the
; memory commands (D show, M change, G run, P print), K (keyboard legends and language)
; and ? (help). The tape commands L, S and T are in cassette.asm, the disk commands R, W, F
; and C in disk.asm.
;
; A command line is a letter, then its arguments separated by spaces; numbers are hex,
; one to four digits (M's bytes one or two). Any error ends the command with a message and
; returns to the prompt with a fresh stack.

; ---------------------------------------------------------------------------------------
; MAIN: the command loop. Never returns. Entered after reset, after a command, after an
;   error and when a program comes back (by RTS or SWI).
        code
MAIN    lds #STACK
        cli
        jsr CRIFNEED
        ldaa #PROMPT
        jsr PUTCH
        jsr GETLIN
        bcs MAIN                ; Break: the line is dropped
        jsr DOCMD
        bra MAIN

; DOCMD: runs the command in INBUF (an empty line does nothing). Uses A, B, X.
        code
DOCMD   ldx #INBUF
        stx BUFPTR
        jsr SKIPSP
        tsta
        beq .done
        inx                     ; past the command letter
        stx BUFPTR
        ldx #CMDTAB
.find   tst 0,x
        beq .err
        cmpa 0,x
        beq .run
        inx
        inx
        inx
        bra .find
.run    ldx 1,x
        jmp 0,x                 ; the command returns to MAIN by RTS
.err    jmp ERRSYN
.done   rts

; The commands: letter, routine.
CMDTAB  db 'D'
        dw CMDD
        db 'M'
        dw CMDM
        db 'G'
        dw CMDG
        db 'L'
        dw CMDL
        db 'S'
        dw CMDS
        db 'T'
        dw CMDT
        db 'P'
        dw CMDP
        db 'K'
        dw CMDK
        db 'R'
        dw CMDR
        db 'W'
        dw CMDW
        db 'F'
        dw CMDF
        db 'C'
        dw CMDC
        db '?'
        dw CMDHLP
        db 0

; ERRSYN: ends the command with "ERROR". ERRMSG: ends it with the text whose pair is at X.
;   Both go back to MAIN, which resets the stack.
        code
ERRSYN  ldx #MSGERR
ERRMSG  jsr CRIFNEED
        jsr PUTMSG
        jmp MAIN

; ---------------------------------------------------------------------------------------
; SKIPSP: skips spaces in the line. Exit: X = BUFPTR = the first other character, A = it
;   (0 at the end of the line). Keeps B.
        code
SKIPSP  ldx BUFPTR
.1      ldaa 0,x
        cmpa #' '
        bne .2
        inx
        bra .1
.2      stx BUFPTR
        rts

; ENDARGS: makes sure that only spaces are left on the line, else ERRSYN. Uses A, X.
        code
ENDARGS jsr SKIPSP
        tsta
        bne .1
        rts
.1      jmp ERRSYN

; HEXVAL: the value of a hex digit. Entry: A = character. Exit: C = 0 and A = 0-15, or
;   C = 1 when A was not 0-9 or A-F. Uses A.
        code
HEXVAL  suba #'0'
        bcs .no
        cmpa #10
        bcs .yes                ; 0-9
        suba #'A'-'0'
        bcs .no
        cmpa #6
        bcc .no
        adda #10                ; A-F
.yes    clc
        rts
.no     sec
        rts

; GETHEX: reads a hex number from the line, after spaces. Digits must end at a space or
;   at the end of the line (else ERRSYN); only the last four count.
; Exit: C = 0, D = NUM = the number, NDIG = its digits (1 or more), BUFPTR past it; or
;   C = 1 when no number is there (BUFPTR at the next non-space character). Uses A, B, X.
        code
GETHEX  jsr SKIPSP
        clr NUM
        clr NUM+1
        clr NDIG
.digit  ldaa 0,x
        jsr HEXVAL
        bcs .end
        ldab #4
.shift  asl NUM+1
        rol NUM
        decb
        bne .shift
        oraa NUM+1
        staa NUM+1
        inc NDIG
        inx
        bra .digit
.end    stx BUFPTR
        tst NDIG
        beq .none
        ldaa 0,x
        beq .ok
        cmpa #' '
        bne .err
.ok     ldd NUM
        clc
        rts
.none   sec
        rts
.err    jmp ERRSYN

; NEEDHEX: GETHEX for a number that must be there (else ERRSYN). Exit: D = it. Uses A, B, X.
        code
NEEDHEX jsr GETHEX
        bcs .1
        rts
.1      jmp ERRSYN

; GETNAME: takes the rest of the line, after spaces, as a file name of up to 8 characters
;   (more is ERRSYN), space padded into WANTNM. Exit: WANTANY = 1 when there was none,
;   else 0. Uses A, B, X.
        code
GETNAME ldx #WANTNM
        ldaa #' '
        ldab #8
.pad    staa 0,x
        inx
        decb
        bne .pad
        jsr SKIPSP
        clrb                    ; B = characters taken
        tsta
        bne .some
        ldaa #1
        staa WANTANY
        rts
.some   clr WANTANY
.take   ldx BUFPTR
        ldaa 0,x
        beq .done
        inx
        stx BUFPTR
        ldx #WANTNM
        abx
        staa 0,x
        incb
        cmpb #8
        bne .take
.done   jmp ENDARGS

; ---------------------------------------------------------------------------------------
; DLINE: formats the 8 bytes at X as a dump line in LINBUF:
;   "AAAA HHHHHHHH HHHHHHHH CCCCCCCC" (address, bytes in hex, bytes as characters, "."
;   for those that are not printable). Exit: X = X + 8. Uses A, B, TMP.
        code
DLINE   jsr LBINIT
        stx TMP
        ldd TMP
        jsr LBHEX4
        jsr LBSPC
        clrb
.hex    ldaa 0,x
        jsr LBHEX2
        inx
        incb
        cmpb #4
        bne .1
        jsr LBSPC
.1      cmpb #8
        bne .hex
        jsr LBSPC
        ldx TMP
        ldab #8
.chr    ldaa 0,x
        jsr LBCHRP
        inx
        decb
        bne .chr
        rts

; D [addr]: shows 64 bytes, 8 lines of DLINE, from addr or from where the last D stopped.
        code
CMDD    jsr GETHEX
        bcs .1
        std DUMPAD
.1      jsr ENDARGS
        ldx DUMPAD
        ldab #8
.line   pshb
        jsr DLINE
        pshx
        jsr LBSHOW
        pulx
        pulb
        decb
        bne .line
        stx DUMPAD
        rts

; M addr [bb bb ...]: stores the bytes from addr on, then shows the line of addr. The
;   whole line is checked before anything is stored.
        code
CMDM    jsr NEEDHEX
        std ARG1
        ldx BUFPTR
        stx ARG3                ; where the bytes start
.check  jsr GETHEX
        bcs .checked
        ldaa NDIG
        cmpa #2
        bhi .err
        bra .check
.checked jsr ENDARGS
        ldx ARG3
        stx BUFPTR
        ldx ARG1
        stx ARG2                ; ARG2 = where the next byte goes
.store  jsr GETHEX
        bcs .show
        ldx ARG2
        stab 0,x
        inx
        stx ARG2
        bra .store
.show   ldx ARG1
        jsr DLINE
        jmp LBSHOW
.err    jmp ERRSYN

; G [addr]: calls the program at addr, or at the address of the last G or L. It comes back
;   by RTS, or by SWI, which shows its registers.
        code
CMDG    jsr GETHEX
        bcc .1
        tst HAVEEX
        beq .err
        ldd EXECAD
.1      std EXECAD
        jsr ENDARGS
        ldaa #1
        staa HAVEEX
        ldx EXECAD
        jsr 0,x
        lds #STACK              ; back by RTS
        jsr RESUME
        jmp MAIN
.err    jmp ERRSYN

; SWISRV: the SWI handler (VECSWI jumps here): notes the registers stacked by SWI, shows
;   them as "PC=pppp A=aa B=bb X=xxxx CC=cc" and goes back to the command loop.
        code
SWISRV  tsx                     ; X = S + 1: CC, B, A, X, PC as SWI stacked them
        ldaa 0,x
        staa REGCC
        ldaa 1,x
        staa REGB
        ldaa 2,x
        staa REGA
        ldd 3,x
        std REGX
        ldd 5,x
        std REGPC
        lds #STACK
        jsr RESUME
        jsr LBINIT
        ldx #TXTPC
        jsr LBSTR
        ldd REGPC
        jsr LBHEX4
        ldx #TXTA
        jsr LBSTR
        ldaa REGA
        jsr LBHEX2
        ldx #TXTB
        jsr LBSTR
        ldaa REGB
        jsr LBHEX2
        ldx #TXTX
        jsr LBSTR
        ldd REGX
        jsr LBHEX4
        ldx #TXTCC
        jsr LBSTR
        ldaa REGCC
        jsr LBHEX2
        jsr LBSHOW
        jmp MAIN

; RESUME: puts the console back in order after a program ran: interrupts on, the text
;   screen shown, the cursor inside the screen (else the screen is cleared), and a new
;   line, so that whatever the program wrote on the cursor's line stays. Uses A, B, X.
        code
RESUME  cli
        clra
        staa VIDEO              ; text mode, colour set 0
        clr CURON
        ldaa LAYOUT
        anda #1
        staa LAYOUT
        ldd CURPOS
        subd #SCREEN
        bcs .bad
        subd #SCREND-SCREEN
        bcs .ok
.bad    jsr CLS
.ok     ldaa #13
        jmp PUTCH

; PRTSTR: prints the string at X, ended by 0, through the printer routine. Exit: X past
;   the 0. Uses B, X.
        code
PRTSTR  ldab 0,x
        inx
        tstb
        beq .1
        jsr PRTCHR
        bra PRTSTR
.1      rts

; P addr [end]: prints the dump lines of addr to end (64 bytes when end is left out), each
;   ended by a carriage return.
        code
CMDP    jsr NEEDHEX
        std ARG1
        addd #$3F
        bcc .1
        ldd #$FFFF
.1      std ARG2
        jsr GETHEX
        bcs .2
        std ARG2
.2      jsr ENDARGS
        ldd ARG2
        subd ARG1
        bcs .err
        lsrd                    ; lines = (end - addr) / 8 + 1
        lsrd
        lsrd
        addd #1
        std TCOUNT
        ldx ARG1
.line   jsr DLINE
        pshx
        ldx #LINBUF
        jsr PRTSTR
        ldab #13
        jsr PRTCHR
        pulx
        ldd TCOUNT
        subd #1
        std TCOUNT
        bne .line
        ldx #MSGPRT
        jmp PUTMSG
.err    jmp ERRSYN

; K: switches between the MC-10 key legends with English texts and the Alice legends with
;   French texts.
        code
CMDK    jsr ENDARGS
        ldaa LAYOUT
        eora #1
        staa LAYOUT
        ldx #MSGKEYS
        jmp PUTMSG

; ?: the help screen, ending with the RAM that programs may use.
        code
CMDHLP  jsr ENDARGS
        jsr CLS
        ldx #MSGHELP
        jsr PUTMSG
        ldx #MSGFREE
        jsr PUTMSG
        jsr LBINIT
        ldd #USERLO
        jsr LBHEX4
        ldaa #'-'
        jsr LBCHR
        ldd RAMTOP
        jsr LBHEX4
        jmp LBSHOW
