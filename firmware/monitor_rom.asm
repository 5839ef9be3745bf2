; Quodlin free firmware, high image: the 8 KiB at $E000-$FFFF (mirrored at $C000-$DFFF)
; that Quodlin maps in place of a missing BASIC ROM, on every machine type. It starts a
; small machine-code monitor (commands: README.md beside this file, or ? on the machine).
;
; Built with crasm (cpu 6803). The other source files are included below; ram.asm holds
; the RAM layout. The entry points that the emulator traps, and that programs written for
; the machines call, stand at the same addresses as in the machines' ROMs:
;
;   $E000  reset entry (the reset vector points here)
;   $E003  key legend byte: 0 = MC-10 legends and English texts, 1 = Alice legends and
;          French texts; Quodlin sets it to 1 in the images for the Alice and disk types
;   $E238  disk error exit: reached with B = error number (from the disk copy of the low
;          image on the disk types); reports it and returns to the monitor
;   $F886  KEYIN, keyboard routine: PSHX, PSHB, then at $F888 the scan; returns A = the
;          character of a key just pressed, or 0, with Z set from A; keeps B and X. Its
;          exit sequence TSTA, PULB, PULX, RTS stands at $F8CA and again at $F8E6 (the
;          emulator's typing feeder stops at $F888 and resumes at one of them). $4282 is
;          the routine's work byte.
;   $F9D0  PRTCHR, printer: prints B; keeps A, B, X. The character is taken at $F9D3 and
;          $F9EE restores the registers and returns.
;   $FD03  BYTOUT, tape byte output: sends A; returns through the RTS at $FD28 with the
;          flags untouched, or with C = 1 when nothing took the byte (call it with C = 0)
;   $FF14  BYTEIN, tape byte input: A = next byte; returns through the RTS at $FF21 with
;          the flags untouched, or with A = 0 and C = 1 when the tape gave nothing
;   $FF4E  LEADER, waits for the leader of a block; returns through the RTS at $FF6A
;   $FEC6, $FEC7  left unused: the emulator patches these bytes
;   $FFF0-$FFFD  interrupt vectors, all pointing into the jump table in RAM at $4200
;   $FFFE  reset vector
;
; Screen: 32 x 16 characters at $4000-$41FF. Programs may use $4400 up to the top of RAM.

        cpu 6803
        output scode

; Hardware
P1DDR   = $00           ; port 1 data direction
P1DATA  = $02           ; port 1: keyboard column select, a 0 bit selects a column
TCSR    = $08           ; timer control and status: read, it shows the flags
TOF     = $20           ;   its counter overflow flag
TCNTHI  = $09           ; timer counter, high byte (read after TCSR: clears TOF)
KBROWS  = $BFFF         ; read: keyboard rows of the selected columns, 0 = key down
VIDEO   = $BFFF         ; write: video mode latch (0 = text) and sound bit 7
SCREEN  = $4000         ; text screen, 32 x 16
SCREND  = $4200

; Console
BLANK   = $60           ; a blank cell
CURBLK  = $BF           ; the cursor: a semigraphics block, all four quarters lit
BLINKN  = 6             ; counter overflows (65536 cycles each) between two blinks
PROMPT  = '>'
MAXIN   = 60            ; longest command line
LINMAX  = 32            ; longest formatted line

; RAM
MONLO   = $4200         ; the monitor's RAM, which programs and the loader keep off
MONHI   = $43FF
STACKLO = $4300
STACK   = $43FF
USERLO  = $4400         ; first address left to programs

; place addr: continues assembling at addr, which must not be behind the code so far.
place   macro
        if * > \1
        fail "the code runs into a fixed entry point"
        endc
        * = \1
        endm

        include ram.asm

; =======================================================================================
        code
        * = $E000
COLD    jmp RESET               ; $E000
LEGEND  db 0                    ; $E003: key legends and language at reset
        asc "QUODLIN FREE FIRMWARE - MONITOR\0"

        if LEGEND != $E003
        fail "the legend byte moved"
        endc

; RESET: the reset entry. Sets the stack, the ports and the text screen, fills the
;   interrupt jump table, clears the monitor's state, shows the banner and starts MAIN.
        code
RESET   sei
        lds #STACK
        ldaa #$FF
        staa P1DDR              ; port 1: all outputs
        staa P1DATA             ; no keyboard column selected
        clra
        staa VIDEO              ; text mode, colour set 0
        ldx #VECSCI             ; every interrupt to RTI, but SWI
.vec    ldaa #$7E               ; JMP extended
        staa 0,x
        ldd #RTISTB
        std 1,x
        inx
        inx
        inx
        cpx #VECEND
        bne .vec
        ldd #SWISRV
        std VECSWI+1
        ldx #CURPOS             ; the variables start cleared
.clr    clr 0,x
        inx
        cpx #VAREND
        bne .clr
        ldaa LEGEND
        anda #1
        staa LAYOUT
        ldaa #$FF
        staa KEYWRK
        ldd #USERLO
        std DUMPAD
        jsr FINDTOP
        jsr CLS
        ldx #BANNER
        jsr PUTSTR
        jmp MAIN

; RTISTB: the handler of the interrupts nobody hooked.
RTISTB  rti

; FINDTOP: RAMTOP = the highest RAM address: the first of $BEFF (disk types), $AFFF (24K)
;   and $8FFF (16K) that keeps what is written to it, else $4FFF (4K). Uses A, B, X.
        code
FINDTOP ldx #$BEFF
        bsr TRYRAM
        beq .1
        ldx #$AFFF
        bsr TRYRAM
        beq .1
        ldx #$8FFF
        bsr TRYRAM
        beq .1
        ldx #$4FFF
.1      stx RAMTOP
        rts

; TRYRAM: Z = 1 when the byte at X keeps both $55 and $AA; its value is put back.
;   Uses A, B.
        code
TRYRAM  ldab 0,x
        ldaa #$55
        staa 0,x
        cmpa 0,x
        bne .1
        ldaa #$AA
        staa 0,x
        cmpa 0,x
.1      tpa                     ; keep Z across the store
        stab 0,x
        tap
        rts

; ---------------------------------------------------------------------------------------
        place $E238
; DSKERR: the disk error exit. Entry: B = error number. Shows "DISK ERROR n" and goes
;   back to the command loop.
        code
DSKERR  lds #STACK
        pshb
        jsr RESUME
        ldx #MSGDSK
        jsr PUTMSG
        jsr LBINIT
        pula
        jsr LBDEC
        jsr LBSHOW
        jmp MAIN

        include console.asm
        include commands.asm
        include cassette.asm
        include disk.asm
        include texts.asm

; =======================================================================================
; The fixed entry points.

        place $F886
; KEYIN: the keyboard routine. Exit: A = character or 0, Z from A; B and X kept.
        code
KEYIN   pshx                    ; $F886
        pshb                    ; $F887
KEYSCAN jsr KSCAN               ; $F888: the typing feeder takes over here
        bra KEXIT

        place $F8CA
KEXIT   tsta                    ; $F8CA: the exit sequence
        pulb
        pulx
        rts

        place $F8E6
KEXIT2  tsta                    ; $F8E6: the same exit sequence again
        pulb
        pulx
        rts

        if KEYSCAN != $F888
        fail "the keyboard scan point moved"
        endc

        place $F9D0
; PRTCHR: prints the character in B. Keeps A, B, X. The emulator's printer takes B at
;   $F9D3 and goes on at $F9EE; without a printer the character is dropped.
        code
PRTCHR  psha                    ; $F9D0
        pshb
        pshx
PRTOUT  bra PRTEND              ; $F9D3: no printer took the character

        place $F9EE
PRTEND  pulx                    ; $F9EE: the registers back, and return
        pulb
        pula
        rts

        if PRTOUT != $F9D3
        fail "the printer's transmission point moved"
        endc

        place $FD03
; BYTOUT: sends A to the tape. With a tape that takes it, the emulator returns through
;   the RTS at $FD28 without touching the flags; otherwise this code runs and sets C.
        code
BYTOUT  sec                     ; $FD03: no tape took the byte
        rts

        place $FD28
        rts                     ; $FD28

        place $FF14
; BYTEIN: the next tape byte in A. With a byte there, the emulator puts it in A and
;   returns through the RTS at $FF21 without touching the flags; otherwise this code
;   runs: A = 0, C = 1.
        code
BYTEIN  clra                    ; $FF14: no byte came from the tape
        sec
        rts

        place $FF21
        rts                     ; $FF21

        place $FF4E
; LEADER: waits for the leader: reads tape bytes until a $55, or until none comes.
;   Quodlin skips this routine (from $FF4E straight to its RTS at $FF6A). Uses A.
        code
LEADER  clc                     ; $FF4E
        jsr BYTEIN
        bcs .1
        cmpa #$55
        bne LEADER
.1      bra LDREND

        place $FF6A
LDREND  rts                     ; $FF6A

; The interrupt vectors: into the jump table in RAM, so programs can hook them.
        place $FFF0
        dw VECSCI               ; $FFF0 serial interface
        dw VECTOF               ; $FFF2 timer overflow
        dw VECOCF               ; $FFF4 output compare
        dw VECICF               ; $FFF6 input capture
        dw VECIRQ               ; $FFF8 IRQ, the periodic interrupt
        dw VECSWI               ; $FFFA SWI
        dw VECNMI               ; $FFFC NMI
        dw COLD                 ; $FFFE reset
